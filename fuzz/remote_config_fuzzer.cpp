// The remote configuration's answer. The input is the body of a 200 answer,
// or, when its first line is "HTTP STATUS [RETRY-AFTER]", an answer with that
// status and header followed by the rest as its body. A fetch ends completed
// or failed, never otherwise, and its values read back as text.

#include <cstdlib>
#include <sstream>

#include "engine/engine.h"
#include "platform/clock.h"
#include "platform/http_remote_config.h"

namespace {

using namespace vt::platform;

class AnsweringHttp : public HttpClient {
public:
    HttpResult answer;
    std::shared_ptr<const HttpRequest> Head(const std::string&, int) override { return Get("", 0, 0); }
    std::shared_ptr<const HttpRequest> Get(const std::string&, int, size_t maxBodyBytes) override {
        auto request = NewRequest();
        HttpResult r = answer;
        if (r.body.size() > maxBodyBytes) {
            r = {};
            r.networkError = r.bodyTooLarge = true;
            r.error = "the answer is too large";
        }
        Finish(*request, r);
        return request;
    }
};

HttpResult Answer(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    HttpResult r;
    r.status = 200;
    if (text.rfind("HTTP ", 0) == 0) {
        size_t end = text.find('\n');
        std::istringstream head(text.substr(5, end == std::string::npos ? std::string::npos : end - 5));
        head >> r.status >> r.retryAfter;
        r.httpError = r.status >= 400;
        text = end == std::string::npos ? "" : text.substr(end + 1);
    }
    r.body = text;
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Clock clock = Clock::StartingAt(*ParseUtc("2026-01-05T10:20:00Z"));
    vt::Engine engine;  // takes the log lines
    AnsweringHttp http;
    http.answer = Answer(data, size);
    HttpRemoteConfig config({"http://127.0.0.1:9/config", 10, 60}, http, clock);
    config.SetDefaults({{"Update_Version", std::string("1.3")}, {"Version_Code", int64_t{1}}});
    for (double cache : {0.0, 3600.0}) {  // the second fetch may come from the cache
        auto task = config.FetchAsync(cache);
        bool continued = false;
        task->ContinueWith([&continued](const FetchTask&) { continued = true; });
        config.Pump(engine);
        if (!continued || !(task->IsCompleted() || task->IsFaulted())) std::abort();
        if (task->IsCompleted() && config.Activate()) {
            config.GetValue("Update_Version");
            config.GetValue("Update_Link");
        }
    }
    return 0;
}
