#pragma once
// HTTP servers for tests, on 127.0.0.1 only, on a free port.
//
//   vt::test::LoopbackServer server;
//   server.Answer("/config", 200, R"({"Update_Version": "1.2"})");
//   std::string address = server.Address("/config");
//
// SilentServer accepts connections and never answers.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace vt::test {

class LoopbackServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
        std::map<std::string, std::string> headers;
        int delayMs = 0;
    };
    LoopbackServer();
    ~LoopbackServer();
    // Any method (GET and HEAD) on `path` gets this reply from now on.
    void Answer(const std::string& path, Reply reply);
    void Answer(const std::string& path, int status, const std::string& body = "") {
        Answer(path, Reply{status, body});
    }
    std::string Address(const std::string& path) const;
    int requests(const std::string& path) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    std::string Address(const std::string& path = "/") const;

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace vt::test
