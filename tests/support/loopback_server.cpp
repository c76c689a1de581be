/*
 * Serves canned HTTP replies to the client under test. LoopbackServer runs httplib on a thread of
 * its own, and the handler shares the reply and count maps with the test thread under one mutex.
 * The constructor waits until the server runs, so Address can be used straight away. SilentServer
 * is a bare listening socket for testing timeouts.
 */
#include "tests/support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include <httplib.h>

namespace vt::test {

struct LoopbackServer::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    std::map<std::string, Reply> replies;
    std::map<std::string, int> counts;
};

LoopbackServer::LoopbackServer() : impl_(std::make_unique<Impl>()) {
    Impl* impl = impl_.get();
    auto handle = [impl](const httplib::Request& req, httplib::Response& res) {
        Reply reply;
        {
            std::lock_guard lock(impl->mutex);
            // Counted before the lookup, so requests answered with 404 show up in requests() as
            // well.
            impl->counts[req.path]++;
            auto it = impl->replies.find(req.path);
            if (it == impl->replies.end()) {
                res.status = 404;
                return;
            }
            // Copied so that the lock is released before the delay; a slow reply then does not
            // hold up Answer, requests or other paths.
            reply = it->second;
        }
        if (reply.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
        res.status = reply.status;
        for (auto& [k, v] : reply.headers) res.set_header(k, v);
        if (!reply.body.empty()) res.set_content(reply.body, reply.contentType);
    };
    impl->server.Get(".*", handle);  // httplib answers HEAD through the GET handler
    // Binding comes before the thread starts, so `port` is already set when Address reads it
    // without the lock.
    impl->port = impl->server.bind_to_any_port("127.0.0.1");
    impl->thread = std::thread([impl] { impl->server.listen_after_bind(); });
    while (!impl->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer() {
    // stop() makes listen_after_bind return, which lets the join finish before Impl, used by the
    // handler, is destroyed.
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

void LoopbackServer::Answer(const std::string& path, Reply reply) {
    std::lock_guard lock(impl_->mutex);
    impl_->replies[path] = std::move(reply);
}

std::string LoopbackServer::Address(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + path;
}

int LoopbackServer::requests(const std::string& path) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->counts.find(path);
    return it == impl_->counts.end() ? 0 : it->second;
}

SilentServer::SilentServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname below reads back which one.
    addr.sin_port = 0;
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd_, 16);  // the kernel completes the handshakes; nobody ever reads
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
}

SilentServer::~SilentServer() {
    if (fd_ >= 0) close(fd_);
}

std::string SilentServer::Address(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace vt::test
