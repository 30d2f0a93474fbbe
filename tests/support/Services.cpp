/*
 * Supplies the network side of the tests: a child process whose port is read from its own output,
 * a one-thread TCP server with a fixed answer, a port number from a socket already closed, and a
 * freshly signed certificate. Both servers start with port 0 and learn the real number afterwards,
 * so no port is fixed in the tests. Clean-up order matters in both: the child is reaped before its
 * config folder goes, and the thread is joined before its listening socket closes.
 */
#include "tests/support/Services.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

extern char** environ;

// ---- ServicesProcess ----

ServicesProcess::ServicesProcess(const std::vector<std::string>& flags) {
    const std::string config = dir_ / "services.json";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // child starts.
    std::ofstream(config) << "{\"timeSignKey\":\"" << kTestSignKey << "\"}";

    std::vector<std::string> args = {IDLERPG_SERVICES_BINARY, "--port", "0", "--config", config};
    args.insert(args.end(), flags.begin(), flags.end());
    std::vector<char*> argv;
    // These pointers refer to the strings in args, which must not change or grow until the spawn
    // has returned.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    if (pipe(pipeFds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, read can report end of file when the child exits, which
    // ends the loop below before its deadline.
    close(pipeFds[1]);
    out_ = pipeFds[0];
    if (rc != 0) {
        pid_ = -1;
        return;
    }
    // The first line names the port: "idlerpg-services listening on http://127.0.0.1:PORT".
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buf[256];
        const ssize_t n = read(out_, buf, sizeof buf);
        if (n <= 0) break;
        line.append(buf, static_cast<std::size_t>(n));
    }
    const auto at = line.find("127.0.0.1:");
    if (at != std::string::npos) port_ = std::atoi(line.c_str() + at + 10);
}

void ServicesProcess::Stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        // Allows 100 waits of 50 ms, about 5 seconds, after SIGTERM. waitpid gives 0 only while
        // the child still runs; once this loop has reaped it, the next call gives -1, so the
        // SIGKILL branch is skipped.
        for (int i = 0; i < 100 && waitpid(pid_, &status, WNOHANG) == 0; ++i) usleep(50 * 1000);
        if (waitpid(pid_, &status, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        // Lets the destructor call Stop again after an explicit call without signalling a process
        // id that is no longer ours.
        pid_ = -1;
    }
    if (out_ >= 0) close(out_);
    out_ = -1;
}

ServicesProcess::~ServicesProcess() {
    Stop();
}

// ---- RawServer ----

RawServer::RawServer(std::string response) : response_(std::move(response)) {
    listen_ = socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(listen_, 16);
    socklen_t len = sizeof addr;
    getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, because Serve uses listen_ and response_ from the new thread.
    thread_ = std::thread([this] { Serve(); });
}

RawServer::~RawServer() {
    stop_ = true;
    // Serve checks stop_ between polls of 50 ms, so an idle thread ends soon after the flag is
    // set.
    thread_.join();
    close(listen_);
}

std::string RawServer::Ok(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

void RawServer::Serve() {
    while (!stop_) {
        pollfd p{listen_, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        const int c = accept(listen_, nullptr, nullptr);
        if (c < 0) continue;
        // Read the request (headers and a small body) before answering.
        std::string req;
        char buf[4096];
        // The request's length is not parsed: once the blank line after the headers has arrived,
        // 20 ms of silence counts as the end. At most 20 rounds run, reads and silent waits
        // together, so a stalled client is still answered.
        for (int i = 0; i < 20; ++i) {
            pollfd q{c, POLLIN, 0};
            if (poll(&q, 1, 20) <= 0) {
                if (req.find("\r\n\r\n") != std::string::npos) break;
                continue;
            }
            const ssize_t n = read(c, buf, sizeof buf);
            if (n <= 0) break;
            req.append(buf, static_cast<std::size_t>(n));
        }
        std::size_t sent = 0;
        // send may take only part of the bytes, so the loop continues from what went out.
        // MSG_NOSIGNAL turns a client that hung up into an error return instead of a SIGPIPE that
        // would end the test process.
        while (sent < response_.size()) {
            const ssize_t n =
                send(c, response_.data() + sent, response_.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        shutdown(c, SHUT_RDWR);
        close(c);
    }
}

int UnusedLoopbackPort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    close(s);
    return ntohs(addr.sin_port);
}

// ---- Certificates ----

TestCertificate MakeCertificate(const std::string& dir, const std::string& stem,
                                const std::string& subjectAltName) {
    TestCertificate out{dir + "/" + stem + ".crt", dir + "/" + stem + ".key"};
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
    // The field counts from zero, so 2 means X.509 version 3, which extensions require.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600 * 24);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(stem.c_str()), -1, -1, 0);
    // Issuer and subject are the same name, and the key that signs below is the certificate's own,
    // which makes it self-signed.
    X509_set_issuer_name(cert.get(), name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
    // CA:TRUE and keyCertSign let a client take this same certificate as its trust anchor.
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, subjectAltName.c_str()},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"},
                              std::pair{NID_key_usage, "critical,digitalSignature,keyCertSign"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        // X509_add_ext stores a copy, so ext is still ours to free.
        X509_add_ext(cert.get(), ext, -1);
        X509_EXTENSION_free(ext);
    }
    // The signature covers all the fields above, so anything set after this would invalidate it.
    X509_sign(cert.get(), key.get(), EVP_sha256());
    FILE* c = std::fopen(out.certFile.c_str(), "w");
    PEM_write_X509(c, cert.get());
    std::fclose(c);
    FILE* k = std::fopen(out.keyFile.c_str(), "w");
    PEM_write_PrivateKey(k, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(k);
    return out;
}
