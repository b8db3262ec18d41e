#pragma once
// HttpGet: one HTTP GET that never blocks the frame. Start it, then call Poll once a frame until
// it is finished; the transfer moves on inside Poll. Only http and https addresses are fetched,
// redirects are not followed, and connect and total timeouts and header and body size limits
// apply; a request past any of them ends as a failure. An empty or other address fails at once
// without touching the network.
//
//   auto get = engine::HttpGet::Start("http://127.0.0.1:8080/");
//   ... each frame: if (get->Poll()) { use get->result(); }
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct HttpLimits {
    long connectTimeoutMs = 3000;
    long totalTimeoutMs = 5000;
    size_t maxHeaderBytes = 16 * 1024;  // all response headers together
    size_t maxBodyBytes = 64 * 1024;
};

struct HttpResult {
    enum class Outcome { Pending, Answered, Failed };
    Outcome outcome = Outcome::Pending;
    int status = 0;                                            // the HTTP status code once answered
    std::vector<std::pair<std::string, std::string>> headers;  // of the final response
    std::string body;
    std::string error;  // why it failed

    bool answered() const { return outcome == Outcome::Answered; }
    // An answer with a status of 400 or more.
    bool httpError() const { return answered() && status >= 400; }
    // The value of the first header of that name (any letter case).
    std::optional<std::string> Header(std::string_view name) const;
};

class HttpGet {
public:
    static std::unique_ptr<HttpGet> Start(const std::string& url, HttpLimits limits = {});
    ~HttpGet();
    HttpGet(const HttpGet&) = delete;
    HttpGet& operator=(const HttpGet&) = delete;

    // Moves the transfer on; true once it is finished (answered or failed).
    bool Poll();
    bool finished() const { return result_.outcome != HttpResult::Outcome::Pending; }
    const HttpResult& result() const { return result_; }

    // Whether the address is one this client fetches (http:// or https:// and a host).
    static bool IsFetchable(std::string_view url);

private:
    struct Transfer;
    HttpGet() = default;
    void Fail(std::string why);

    std::unique_ptr<Transfer> transfer_;
    HttpResult result_;
};

}  // namespace engine
