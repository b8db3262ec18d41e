/*
 * Fetches one http or https address without blocking, by driving libcurl's multi interface from
 * repeated polls. Start checks the address, loads the library on first use, configures a transfer
 * and polls once; the caller then keeps calling Poll until it returns true, and the transfer
 * advances only inside those calls. During a poll, libcurl hands headers and body to the
 * callbacks, which write straight into the HttpGet's result and enforce the size limits. Every
 * ending, good or bad, sets an outcome there and frees the transfer.
 */
#include "platform/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

#include "platform/log.h"
#include "platform/shared_library.h"

namespace engine {

namespace {

// The transfer library's functions, from the library opened (and set up) at the first request.
struct Curl {
    // decltype takes each exact signature from curl's header without calling or linking the
    // function, so a mismatch in a call is still caught by the compiler where the function has
    // typed parameters.
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    std::string missing;  // why there is no HTTP client; empty when there is one
};

const Curl& Api() {
    // Runs once, at the first call; a failure is kept in missing, so later requests fail with the
    // same reason and the library is not tried again.
    static const Curl api = [] {
        Curl c;
        SharedLibrary lib(RINGHOLD_CURL_LIBRARY);
        lib.Bind(c.global_init, "curl_global_init");
        lib.Bind(c.easy_init, "curl_easy_init");
        lib.Bind(c.easy_setopt, "curl_easy_setopt");
        lib.Bind(c.easy_getinfo, "curl_easy_getinfo");
        lib.Bind(c.easy_strerror, "curl_easy_strerror");
        lib.Bind(c.easy_cleanup, "curl_easy_cleanup");
        lib.Bind(c.multi_init, "curl_multi_init");
        lib.Bind(c.multi_add_handle, "curl_multi_add_handle");
        lib.Bind(c.multi_remove_handle, "curl_multi_remove_handle");
        lib.Bind(c.multi_perform, "curl_multi_perform");
        lib.Bind(c.multi_info_read, "curl_multi_info_read");
        lib.Bind(c.multi_cleanup, "curl_multi_cleanup");
        if (!lib.ok()) {
            c.missing = "no HTTP client library (" + lib.error() + ")";
            log::Warningf("Network: {}; nothing is fetched", c.missing);
        } else if (c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            c.missing = "the HTTP client library could not be set up";
            log::Warningf("Network: {}; nothing is fetched", c.missing);
        }
        return c;
    }();
    return api;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

std::string Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    // libcurl passes header lines with their line ending, which is removed here along with
    // trailing blanks.
    while (!s.empty() &&
           (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return std::string(s);
}

}  // namespace

struct HttpGet::Transfer {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    HttpLimits limits;
    size_t headerBytes = 0;
    std::string overLimit;  // set when a size limit stopped the transfer
    // Points into the HttpGet that owns this transfer, so it must not be used after that object is
    // gone.
    HttpResult* result = nullptr;

    ~Transfer() {
        // libcurl wants the easy handle detached before it is cleaned up, and the multi handle
        // cleaned up last. Each handle is tested because a transfer may be dropped half built.
        if (multi && easy) Api().multi_remove_handle(multi, easy);
        if (easy) Api().easy_cleanup(easy);
        if (multi) Api().multi_cleanup(multi);
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
        auto& t = *static_cast<Transfer*>(self);
        const size_t n = size * count;
        // The total runs across all responses of the transfer; a new status line clears the stored
        // headers but not this count.
        t.headerBytes += n;
        if (t.headerBytes > t.limits.maxHeaderBytes) {
            t.overLimit = "the response headers are larger than allowed";
            // Returning fewer bytes than were offered makes libcurl abort the transfer; Poll then
            // reports overLimit.
            return 0;
        }
        std::string_view line(data, n);
        // A new status line starts the headers of a further response (after 100 Continue).
        if (StartsWithNoCase(line, "http/")) {
            t.result->headers.clear();
            return n;
        }
        auto colon = line.find(':');
        // Lines without a colon, such as the blank one ending the headers, are passed over.
        // "Content-Type: text/html" splits at 12 into "Content-Type" and "text/html".
        if (colon != std::string_view::npos)
            t.result->headers.emplace_back(Trim(line.substr(0, colon)),
                                           Trim(line.substr(colon + 1)));
        return n;
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* self) {
        auto& t = *static_cast<Transfer*>(self);
        const size_t n = size * count;
        // Checked before appending, so the body never exceeds the limit; exactly maxBodyBytes is
        // still accepted.
        if (t.result->body.size() + n > t.limits.maxBodyBytes) {
            t.overLimit = "the response body is larger than allowed";
            return 0;
        }
        t.result->body.append(data, n);
        return n;
    }
};

// Compares names without regard to case and returns a copy of the first match; repeated headers
// remain available in headers.
std::optional<std::string> HttpResult::Header(std::string_view name) const {
    auto same = [](std::string_view a, std::string_view b) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
                   return std::tolower(x) == std::tolower(y);
               });
    };
    for (const auto& [key, value] : headers)
        if (same(key, name)) return value;
    return std::nullopt;
}

bool HttpGet::IsFetchable(std::string_view url) {
    for (std::string_view scheme : {"http://", "https://"})
        if (StartsWithNoCase(url, scheme)) return url.size() > scheme.size();
    return false;
}

// Never returns null: a request that cannot start comes back already failed, with the reason in
// its result.
std::unique_ptr<HttpGet> HttpGet::Start(const std::string& url, HttpLimits limits) {
    std::unique_ptr<HttpGet> get(new HttpGet());
    if (!IsFetchable(url)) {
        get->Fail(url.empty() ? "no address" : "only http and https addresses are fetched");
        return get;
    }
    const Curl& curl = Api();
    if (!curl.missing.empty()) {
        get->Fail(curl.missing);
        return get;
    }
    auto t = std::make_unique<Transfer>();
    t->limits = limits;
    t->result = &get->result_;
    t->multi = curl.multi_init();
    t->easy = curl.easy_init();
    if (!t->multi || !t->easy) {
        get->Fail("the HTTP client could not be started");
        return get;
    }
    CURL* e = t->easy;
    curl.easy_setopt(e, CURLOPT_URL, url.c_str());
    curl.easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is not followed but comes back as the answer, with its own status and headers.
    curl.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl.easy_setopt(e, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    // Lets libcurl refuse a body whose announced size is too large; OnBody counts what really
    // arrives. The option is variadic, so the cast to curl_off_t is required.
    curl.easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBodyBytes));
    curl.easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    // The callbacks keep this raw pointer; moving the unique_ptr into transfer_ later leaves the
    // Transfer at the same address.
    curl.easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl.easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    if (curl.multi_add_handle(t->multi, e) != CURLM_OK) {
        get->Fail("the HTTP request could not be queued");
        return get;
    }
    get->transfer_ = std::move(t);
    get->Poll();  // starts connecting without waiting
    return get;
}

HttpGet::~HttpGet() = default;

// Headers and body received so far stay in the result; only outcome, error and status are set.
void HttpGet::Fail(std::string why) {
    result_.outcome = HttpResult::Outcome::Failed;
    result_.error = std::move(why);
    result_.status = 0;
    transfer_.reset();
}

bool HttpGet::Poll() {
    if (finished()) return true;
    if (!transfer_) {
        Fail("no transfer");
        return true;
    }
    int running = 0;
    const Curl& curl = Api();
    if (curl.multi_perform(transfer_->multi, &running) != CURLM_OK) {
        Fail("the HTTP transfer broke off");
        return true;
    }
    // The end of the transfer is read from the message queue, not from the running count.
    int queued = 0;
    while (CURLMsg* msg = curl.multi_info_read(transfer_->multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        const CURLcode code = msg->data.result;
        // Tested first, because a callback's abort also arrives as a curl error, whose text would
        // hide the real reason.
        if (!transfer_->overLimit.empty()) {
            // Fail takes its text by value, so the copy outlives the transfer that Fail frees.
            Fail(transfer_->overLimit);
        } else if (code != CURLE_OK) {
            Fail(curl.easy_strerror(code));
        } else {
            long status = 0;
            curl.easy_getinfo(transfer_->easy, CURLINFO_RESPONSE_CODE, &status);
            result_.status = int(status);
            // Any HTTP status counts as answered, 404 included; Failed means no complete response
            // was accepted.
            result_.outcome = HttpResult::Outcome::Answered;
            transfer_.reset();
        }
        // Returns at once, since the multi handle the loop reads from has just been freed.
        return true;
    }
    return false;
}

}  // namespace engine
