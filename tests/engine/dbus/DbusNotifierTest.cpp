/*
 * Tests the desktop notifier against a real dbus-daemon started just for the test. PrivateBus
 * writes a configuration, spawns the daemon and publishes its address in the environment, where
 * MakeNotifier can find it. FakeNotificationServer then claims the notification service's name on
 * that bus and answers Notify calls from its own thread. The order matters: bus first, then
 * server, then notifier, with destruction in reverse. Since replies and clicks cross threads and
 * processes, the tests poll with Eventually instead of expecting results at once.
 */
#include "engine/dbus/DbusNotifier.h"

#include <dbus/dbus.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "tests/support/TempDir.h"

// Passed on to posix_spawnp so that the daemon inherits the test's environment.
extern char** environ;

namespace {

// A private session bus: dbus-daemon on a socket in a folder of the test's own.
class PrivateBus {
  public:
    // Waits up to about two seconds for the daemon and does not report failure, so tests must
    // check running() before going on.
    PrivateBus() : address_("unix:path=" + dir_ / "bus") {
        const std::string config = dir_ / "bus.conf";
        // The policy lets every client own names and send messages, which the fake server needs to
        // claim the service's name. The temporary stream closes at the end of this statement, so
        // the file is complete before the daemon reads it.
        std::ofstream(config)
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
               "Configuration 1.0//EN\"\n \"http://www.freedesktop.org/standards/"
               "dbus/1.0/busconfig.dtd\">\n<busconfig><type>session</type>"
               "<listen>"
            << address_
            << "</listen><policy context=\"default\"><allow send_destination=\"*\" "
               "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/>"
               "</policy></busconfig>\n";
        const std::string arg = "--config-file=" + config;
        // With --nofork the spawned process is the daemon itself, so pid_ is the right one to
        // signal and wait for.
        const char* argv[] = {"dbus-daemon", "--nofork", arg.c_str(), nullptr};
        // Its notes (it cannot raise the file limit as a user) are not the test's output.
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        // posix_spawnp returns an error number and may leave the pid unspecified, so a failure
        // resets it to 0, which running() and the destructor take as "no daemon".
        if (posix_spawnp(&pid_, "dbus-daemon", &quiet, nullptr, const_cast<char**>(argv),
                         environ) != 0)
            pid_ = 0;
        posix_spawn_file_actions_destroy(&quiet);
        // The socket's file shows up before the daemon listens on it: ready once it answers.
        for (int i = 0; i < 200 && !Answers(dir_ / "bus"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    }
    ~PrivateBus() {
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            // Reaps the child, so no zombie remains and the daemon is really gone when the
            // destructor returns.
            waitpid(pid_, nullptr, 0);
        }
    }
    bool running() const { return pid_ > 0 && Answers(dir_ / "bus"); }
    const std::string& address() const { return address_; }

  private:
    // A successful connect proves that something is listening, which the mere existence of the
    // socket file does not. The connection is closed again straight away.
    static bool Answers(const std::filesystem::path& socketPath) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0) return false;
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const std::string p = socketPath.string();
        // sun_path is a small fixed array. Refusing an equal length keeps room for the terminating
        // zero, which the zeroed struct supplies.
        if (p.size() >= sizeof(addr.sun_path)) {
            close(fd);
            return false;
        }
        std::copy(p.begin(), p.end(), addr.sun_path);
        const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
        close(fd);
        return ok;
    }
    // Must stay declared before address_, which is built from it; members are initialised in
    // declaration order.
    TempDir dir_{"dbus"};
    std::string address_;
    pid_t pid_ = 0;
};

// A notification server of our own on that bus: records each Notify and answers with an id; can
// say that the player clicked one.
class FakeNotificationServer {
  public:
    struct Call {
        std::string app, icon, summary, body;
        std::vector<std::string> actions;
    };

    // The connection has to register with the bus before it can ask for a name. Both happen before
    // the thread starts, so the name has been requested by the time the constructor returns. From
    // then on only the thread uses conn_, until the destructor has joined it.
    explicit FakeNotificationServer(const std::string& address) {
        DBusError e;
        dbus_error_init(&e);
        conn_ = dbus_connection_open_private(address.c_str(), &e);
        if (conn_ && dbus_bus_register(conn_, &e))
            dbus_bus_request_name(conn_, "org.freedesktop.Notifications",
                                  DBUS_NAME_FLAG_DO_NOT_QUEUE, &e);
        dbus_error_free(&e);
        thread_ = std::thread([this] { Serve(); });
    }
    ~FakeNotificationServer() {
        // The thread must have ended before the connection is closed under it. A private
        // connection has to be closed explicitly before its last reference is dropped.
        stop_ = true;
        thread_.join();
        if (conn_) {
            dbus_connection_close(conn_);
            dbus_connection_unref(conn_);
        }
    }
    std::vector<Call> calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // Only leaves the id for the server thread, which sends the signal itself, so the test thread
    // never touches the connection.
    void Click(std::uint32_t id) { clickId_ = id; }

  private:
    void Serve() {
        while (!stop_ && conn_) {
            // The exchange reads and clears the id in one step, so a click is sent once.
            if (const std::uint32_t id = clickId_.exchange(0)) EmitClick(id);
            // Blocks for at most 20 ms, which bounds how long a click or a request to stop goes
            // unnoticed.
            dbus_connection_read_write(conn_, 20);
            while (DBusMessage* m = dbus_connection_pop_message(conn_)) {
                if (dbus_message_is_method_call(m, "org.freedesktop.Notifications", "Notify"))
                    Answer(m);
                dbus_message_unref(m);
            }
        }
    }
    // Reads the arguments in the order Notify sends them: application, replaced id, icon, summary,
    // body, then the actions. Each read moves the iterator on, so the order of these lines must
    // not change.
    void Answer(DBusMessage* m) {
        Call call;
        DBusMessageIter it;
        dbus_message_iter_init(m, &it);
        // Gives an empty string if the argument is not a string, and steps past it either way. The
        // text is copied because the pointer belongs to the message.
        const auto str = [&it] {
            const char* s = "";
            if (dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_STRING)
                dbus_message_iter_get_basic(&it, &s);
            dbus_message_iter_next(&it);
            return std::string(s);
        };
        call.app = str();
        dbus_message_iter_next(&it);  // replaces_id
        call.icon = str();
        call.summary = str();
        call.body = str();
        DBusMessageIter actions;
        // Actions are an array of strings in which keys and labels alternate, such as "default"
        // followed by its label.
        dbus_message_iter_recurse(&it, &actions);
        while (dbus_message_iter_get_arg_type(&actions) == DBUS_TYPE_STRING) {
            const char* s = nullptr;
            dbus_message_iter_get_basic(&actions, &s);
            call.actions.push_back(s);
            dbus_message_iter_next(&actions);
        }
        std::uint32_t id = 0;
        {
            std::lock_guard lock(mutex_);
            calls_.push_back(call);
            // Ids count from 1, the size after adding, so the first notification gets 1 and 0
            // stays free to mean "no click".
            id = static_cast<std::uint32_t>(calls_.size());
        }
        DBusMessage* reply = dbus_message_new_method_return(m);
        dbus_message_append_args(reply, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
        dbus_connection_send(conn_, reply, nullptr);
        dbus_message_unref(reply);
    }
    // Carries the id and the key of the chosen action; "default" is the key the notifier is
    // expected to offer.
    void EmitClick(std::uint32_t id) {
        DBusMessage* s = dbus_message_new_signal("/org/freedesktop/Notifications",
                                                 "org.freedesktop.Notifications", "ActionInvoked");
        const char* action = "default";
        dbus_message_append_args(s, DBUS_TYPE_UINT32, &id, DBUS_TYPE_STRING, &action,
                                 DBUS_TYPE_INVALID);
        dbus_connection_send(conn_, s, nullptr);
        dbus_message_unref(s);
    }

    DBusConnection* conn_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    // Room for one waiting click, with 0 for none; a later Click replaces one not yet sent.
    std::atomic<std::uint32_t> clickId_{0};
    // Guards calls_, which the server thread fills while the test thread copies it.
    std::mutex mutex_;
    std::vector<Call> calls_;
};

// Tries f up to 300 times, 10 ms apart, so about three seconds plus the time f itself takes. f may
// run many times and should stand being repeated.
template <class F>
bool Eventually(F f) {
    for (int i = 0; i < 300; ++i) {
        if (f()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace

TEST(DbusNotifier, TheNotificationServiceGetsTheRealCallAndAClickComesBack) {
    PrivateBus bus;
    ASSERT_TRUE(bus.running()) << "dbus-daemon did not start";
    FakeNotificationServer server(bus.address());
    std::string error;
    auto notifier = engine::dbus::MakeNotifier("除妖挂机", error);
    ASSERT_TRUE(notifier) << error;

    // Show is repeated until it succeeds, yet the server must have recorded exactly one call.
    ASSERT_TRUE(Eventually([&] {
        return notifier->Show({"buff", "除妖挂机", "双倍经验已结束。"});
    }));
    const auto calls = server.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].app, "除妖挂机");
    EXPECT_EQ(calls[0].summary, "除妖挂机");
    EXPECT_EQ(calls[0].body, "双倍经验已结束。");
    EXPECT_EQ(calls[0].icon, "org.idlerpg.IdleRPG");
    EXPECT_EQ(calls[0].actions, (std::vector<std::string>{"default", "打开游戏"}));

    EXPECT_FALSE(notifier->TakeClicked());
    server.Click(42);  // not ours
    // The id the server gave to the first notification.
    server.Click(1);
    EXPECT_TRUE(Eventually([&] { return notifier->TakeClicked(); }));
    // Taking a click clears it, so one click is reported once.
    EXPECT_FALSE(notifier->TakeClicked());
}

TEST(DbusNotifier, WithoutAServiceOrABusNothingFails) {
    {
        // The inner block ends this bus, whose destructor also unsets the address, before the
        // second half sets its own.
        PrivateBus bus;
        ASSERT_TRUE(bus.running());
        std::string error;
        auto notifier = engine::dbus::MakeNotifier("除妖挂机", error);
        ASSERT_TRUE(notifier) << error;
        EXPECT_FALSE(notifier->Show({"daily", "除妖挂机", "x"}));  // nobody owns the name
    }
    TempDir none("nobus");
    // Points at a socket that was never created, so connecting fails and MakeNotifier must return
    // nothing and say why.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + none / "missing").c_str(), 1);
    std::string error;
    EXPECT_FALSE(engine::dbus::MakeNotifier("除妖挂机", error));
    EXPECT_NE(error.find("session bus"), std::string::npos) << error;
    // Keeps the dead address from reaching later tests in the same process.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}
