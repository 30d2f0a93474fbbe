/*
 * Shows desktop notifications over a private connection to the D-Bus session bus and tells when
 * one is clicked. MakeNotifier loads libdbus into a table of function pointers, connects, asks the
 * bus for click signals, and hands table and connection to the notifier it returns. Showing sends
 * a method call and waits for the reply, whose id is remembered; taking clicks drains the queued
 * messages and compares their ids with the remembered ones. Each libdbus call goes through the
 * table, so the library has to stay loaded until the last message, error and connection is
 * released.
 */
#include "engine/dbus/DbusNotifier.h"

#include <dbus/dbus.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <set>

namespace engine::dbus {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
// How long Show waits for the service's answer, in milliseconds; its caller is blocked meanwhile.
constexpr int kReplyMs = 500;

// The few libdbus calls we make, looked up in the library opened at run time.
struct Api {
    void* lib = nullptr;
    // The pointer types come from the libdbus header, so wrong arguments fail to compile though
    // the functions are found by name at run time. None may be called until Open has returned
    // true.
    decltype(&dbus_error_init) error_init;
    decltype(&dbus_error_free) error_free;
    decltype(&dbus_error_is_set) error_is_set;
    decltype(&dbus_bus_get_private) bus_get_private;
    decltype(&dbus_connection_open_private) open_private;
    decltype(&dbus_bus_register) bus_register;
    decltype(&dbus_bus_add_match) bus_add_match;
    decltype(&dbus_connection_set_exit_on_disconnect) set_exit_on_disconnect;
    decltype(&dbus_connection_close) connection_close;
    decltype(&dbus_connection_unref) connection_unref;
    decltype(&dbus_connection_send_with_reply_and_block) send_with_reply_and_block;
    decltype(&dbus_connection_read_write) read_write;
    decltype(&dbus_connection_pop_message) pop_message;
    decltype(&dbus_message_new_method_call) new_method_call;
    decltype(&dbus_message_unref) message_unref;
    decltype(&dbus_message_is_signal) is_signal;
    decltype(&dbus_message_get_args) get_args;
    decltype(&dbus_message_iter_init_append) iter_init_append;
    decltype(&dbus_message_iter_append_basic) iter_append_basic;
    decltype(&dbus_message_iter_open_container) iter_open_container;
    decltype(&dbus_message_iter_close_container) iter_close_container;

    ~Api() {
        if (lib) dlclose(lib);
    }

    template <class F>
    bool Find(F& f, const char* name) {
        // Nothing checks that name fits the type of f, so each pair in Open has to be kept in step
        // by hand.
        f = reinterpret_cast<F>(dlsym(lib, name));
        return f != nullptr;
    }

    bool Open(std::string& error) {
        lib = dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return error = "libdbus-1.so.3 cannot be loaded", false;
        // The chain stops at the first missing name and leaves the later pointers unset;
        // MakeNotifier then gives up before calling through any of them.
        const bool ok =
            Find(error_init, "dbus_error_init") && Find(error_free, "dbus_error_free") &&
            Find(error_is_set, "dbus_error_is_set") &&
            Find(bus_get_private, "dbus_bus_get_private") &&
            Find(open_private, "dbus_connection_open_private") &&
            Find(bus_register, "dbus_bus_register") && Find(bus_add_match, "dbus_bus_add_match") &&
            Find(set_exit_on_disconnect, "dbus_connection_set_exit_on_disconnect") &&
            Find(connection_close, "dbus_connection_close") &&
            Find(connection_unref, "dbus_connection_unref") &&
            Find(send_with_reply_and_block, "dbus_connection_send_with_reply_and_block") &&
            Find(read_write, "dbus_connection_read_write") &&
            Find(pop_message, "dbus_connection_pop_message") &&
            Find(new_method_call, "dbus_message_new_method_call") &&
            Find(message_unref, "dbus_message_unref") &&
            Find(is_signal, "dbus_message_is_signal") && Find(get_args, "dbus_message_get_args") &&
            Find(iter_init_append, "dbus_message_iter_init_append") &&
            Find(iter_append_basic, "dbus_message_iter_append_basic") &&
            Find(iter_open_container, "dbus_message_iter_open_container") &&
            Find(iter_close_container, "dbus_message_iter_close_container");
        if (!ok) error = "libdbus-1.so.3 lacks a function the game needs";
        return ok;
    }
};

// A DBusError that is always freed.
class Error {
  public:
    // Needs an Api that is open and outlives this object, as the destructor calls through it too.
    explicit Error(const Api& api) : api_(api) { api_.error_init(&e_); }
    ~Error() { api_.error_free(&e_); }
    Error(const Error&) = delete;
    Error& operator=(const Error&) = delete;
    DBusError* get() { return &e_; }
    bool set() const { return api_.error_is_set(&e_); }
    std::string text() const { return e_.message ? e_.message : "unknown D-Bus error"; }

  private:
    const Api& api_;
    DBusError e_;
};

class DbusNotifier : public Notifier {
  public:
    DbusNotifier(std::unique_ptr<Api> api, DBusConnection* connection, std::string appName)
        : api_(std::move(api)), connection_(connection), appName_(std::move(appName)) {}
    ~DbusNotifier() override {
        // A private connection has to be closed before its last reference goes. This body runs
        // before the members are destroyed, so api_ still keeps the library loaded for both calls.
        api_->connection_close(connection_);
        api_->connection_unref(connection_);
    }

    bool Show(const Notification& n) override {
        DBusMessage* call = api_->new_method_call(kService, kPath, kService, "Notify");
        if (!call) return false;
        AppendNotify(call, n);
        Error error(*api_);
        DBusMessage* reply =
            api_->send_with_reply_and_block(connection_, call, kReplyMs, error.get());
        api_->message_unref(call);
        if (!reply) return false;
        dbus_uint32_t id = 0;
        Error argsError(*api_);
        // A reply without a readable id still counts as shown, but clicks on that notification are
        // not recognised later.
        if (api_->get_args(reply, argsError.get(), DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID))
            ours_.insert(id);
        api_->message_unref(reply);
        return true;
    }

    bool TakeClicked() override {
        bool clicked = false;
        api_->read_write(connection_, 0);
        // Empties the whole queue, so several clicks since the last call give a single true.
        // Messages of other kinds are released unread.
        while (DBusMessage* m = api_->pop_message(connection_)) {
            if (api_->is_signal(m, kService, "ActionInvoked")) {
                dbus_uint32_t id = 0;
                const char* action = nullptr;
                Error error(*api_);
                // Signals about other programs' notifications can arrive too, so only ids stored
                // by Show count. The action is not compared, as AppendNotify offers just one. The
                // string points into m and must not be used after the unref.
                if (api_->get_args(m, error.get(), DBUS_TYPE_UINT32, &id, DBUS_TYPE_STRING, &action,
                                   DBUS_TYPE_INVALID) &&
                    ours_.count(id))
                    clicked = true;
            }
            api_->message_unref(m);
        }
        return clicked;
    }

  private:
    // Notify(app_name s, replaces_id u, app_icon s, summary s, body s, actions as, hints a{sv},
    // expire_timeout i).
    void AppendNotify(DBusMessage* call, const Notification& n) const {
        DBusMessageIter args;
        api_->iter_init_append(call, &args);
        const char* app = appName_.c_str();
        const dbus_uint32_t replaces = 0;
        const char* icon = "org.idlerpg.IdleRPG";
        const char* summary = n.title.c_str();
        const char* body = n.body.c_str();
        // libdbus takes the address of each value, for a string the address of its char pointer.
        // The order and types of the appends form the message's signature, so they have to follow
        // the list above.
        api_->iter_append_basic(&args, DBUS_TYPE_STRING, &app);
        api_->iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces);
        api_->iter_append_basic(&args, DBUS_TYPE_STRING, &icon);
        api_->iter_append_basic(&args, DBUS_TYPE_STRING, &summary);
        api_->iter_append_basic(&args, DBUS_TYPE_STRING, &body);
        DBusMessageIter actions;
        api_->iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &actions);
        // Actions are a flat list of pairs, each a key and then its label.
        const char* key = "default";
        const char* label = "打开游戏";
        api_->iter_append_basic(&actions, DBUS_TYPE_STRING, &key);
        api_->iter_append_basic(&actions, DBUS_TYPE_STRING, &label);
        api_->iter_close_container(&args, &actions);
        DBusMessageIter hints;
        // No hints are sent, but the empty array still has to be opened and closed, or the
        // signature would lack it.
        api_->iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints);
        api_->iter_close_container(&args, &hints);
        const dbus_int32_t expire = -1;
        api_->iter_append_basic(&args, DBUS_TYPE_INT32, &expire);
    }

    std::unique_ptr<Api> api_;
    DBusConnection* connection_;
    std::string appName_;
    std::set<dbus_uint32_t> ours_;
};

}  // namespace

std::unique_ptr<Notifier> MakeNotifier(const std::string& appName, std::string& error) {
    auto api = std::make_unique<Api>();
    if (!api->Open(error)) return nullptr;
    // Declared after api, so that an early return frees the error while the library is still
    // loaded.
    Error e(*api);
    // The address as it is now (libdbus reads the environment once per process otherwise).
    DBusConnection* connection = nullptr;
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) {
        connection = api->open_private(address, e.get());
        // open_private only connects; bus_register then says hello to the bus, which
        // bus_get_private does by itself.
        if (connection && !api->bus_register(connection, e.get())) {
            api->connection_close(connection);
            api->connection_unref(connection);
            connection = nullptr;
        }
    } else {
        connection = api->bus_get_private(DBUS_BUS_SESSION, e.get());
    }
    if (!connection) {
        error = "no session bus: " + e.text();
        return nullptr;
    }
    // By default libdbus ends the process when a connection from bus_get_private loses its bus;
    // the game has to outlive that.
    api->set_exit_on_disconnect(connection, false);
    Error matchError(*api);
    api->bus_add_match(connection,
                       "type='signal',interface='org.freedesktop.Notifications',"
                       "member='ActionInvoked'",
                       matchError.get());
    // Only the pointer moves: the Api that e and matchError refer to stays in place, kept alive by
    // the returned notifier while they are freed.
    return std::make_unique<DbusNotifier>(std::move(api), connection, appName);
}

}  // namespace engine::dbus
