// The non-blocking HTTP GET against a server on this machine: answers, errors, limits, time-outs
// and addresses that are never fetched.
#include "platform/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../support/local_http_server.h"

namespace engine {
namespace {

using testing::LocalHttpServer;

// Polls like a frame loop would (every few milliseconds) until finished; the number of polls.
int PollToEnd(HttpGet& get, int limit = 2000) {
    int polls = 0;
    // Poll() answers true once the request is finished, so a finished request gives 0 polls
    // without sleeping. The cap of 2000 polls at 5 ms or more each is at least ten seconds; a
    // request that never ends then fails the caller's checks instead of hanging the run.
    while (!get.Poll() && polls < limit) {
        ++polls;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return polls;
}

TEST(HttpGet, ReadsStatusHeadersAndBodyWithoutBlocking) {
    LocalHttpServer server(
        {"HTTP/1.1 200 OK\r\nDate: Thu, 24 Dec 2026 22:05:13 GMT\r\n"
         "X-Two: a\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello"});
    // Taken before Start so that the bound below covers the whole call, including any connection
    // work done inside it.
    auto started = std::chrono::steady_clock::now();
    auto get = HttpGet::Start(server.Url());
    // Starting never waits for the answer.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(200));
    PollToEnd(*get);
    // A reference into the request, so `get` must stay alive while `r` is read.
    const HttpResult& r = get->result();
    ASSERT_TRUE(r.answered()) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_FALSE(r.httpError());
    // Header names match in any letter case: "date" finds "Date" and "x-TWO" finds "X-Two". A
    // header that was not sent gives nullopt, which differs from one sent with an empty value.
    EXPECT_EQ(r.Header("date"), "Thu, 24 Dec 2026 22:05:13 GMT");
    EXPECT_EQ(r.Header("x-TWO"), "a");
    EXPECT_EQ(r.Header("Missing"), std::nullopt);
    EXPECT_EQ(r.body, "hello");
}

TEST(HttpGet, AnHttpErrorIsAnAnswerAndARefusalAFailure) {
    LocalHttpServer server({LocalHttpServer::Answer(500)});
    auto get = HttpGet::Start(server.Url());
    PollToEnd(*get);
    EXPECT_TRUE(get->result().httpError());
    EXPECT_EQ(get->result().status, 500);

    // Without an answer there is no status to judge, so the result is told apart by its outcome
    // and carries an error text.
    auto refused = HttpGet::Start(LocalHttpServer::RefusedUrl());
    PollToEnd(*refused);
    EXPECT_EQ(refused->result().outcome, HttpResult::Outcome::Failed);
    EXPECT_FALSE(refused->result().error.empty());
}

TEST(HttpGet, ASilentServerEndsAtTheTotalTimeout) {
    LocalHttpServer server({LocalHttpServer::kSilent});
    HttpLimits limits;
    limits.totalTimeoutMs = 300;
    auto started = std::chrono::steady_clock::now();
    auto get = HttpGet::Start(server.Url(), limits);
    PollToEnd(*get);
    EXPECT_EQ(get->result().outcome, HttpResult::Outcome::Failed);
    // Three seconds is well above the 300 ms limit but below the ten seconds PollToEnd may wait,
    // so passing shows that the request ended itself and not that the polling gave up.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
}

TEST(HttpGet, AnswersBeyondTheSizeLimitsFail) {
    const std::string bigHeader = "X-Pad: " + std::string(4000, 'p') + "\r\n";
    // The answers are served in order, one per request. The first has about 4000 header bytes and
    // no body, so only the header limit of 1024 can stop it; the second has short headers and 3000
    // body bytes, so only the body limit can.
    LocalHttpServer server(
        {"HTTP/1.1 200 OK\r\n" + bigHeader + "Content-Length: 0\r\n\r\n",
         "HTTP/1.1 200 OK\r\nContent-Length: 3000\r\n\r\n" + std::string(3000, 'b')});
    HttpLimits limits;
    limits.maxHeaderBytes = 1024;
    limits.maxBodyBytes = 1024;
    auto headers = HttpGet::Start(server.Url(), limits);
    PollToEnd(*headers);
    EXPECT_EQ(headers->result().outcome, HttpResult::Outcome::Failed);
    EXPECT_NE(headers->result().error.find("headers"), std::string::npos);
    auto body = HttpGet::Start(server.Url(), limits);
    PollToEnd(*body);
    EXPECT_EQ(body->result().outcome, HttpResult::Outcome::Failed);
}

TEST(HttpGet, OnlyHttpAndHttpsAddressesAreFetched) {
    for (const char* url : {"", "ftp://127.0.0.1/", "file:///etc/passwd", "127.0.0.1", "http://"}) {
        auto get = HttpGet::Start(url);
        // No Poll() comes before this check: a refused address is already finished when Start
        // returns, and still yields a request object whose result can be read.
        EXPECT_TRUE(get->finished()) << url;
        EXPECT_EQ(get->result().outcome, HttpResult::Outcome::Failed) << url;
    }
    EXPECT_TRUE(HttpGet::IsFetchable("https://example.invalid/"));
    // The scheme is matched in any letter case, and a port is allowed.
    EXPECT_TRUE(HttpGet::IsFetchable("HTTP://127.0.0.1:80/"));
}

TEST(HttpGet, ARedirectIsNotFollowed) {
    // The second answer stays unused: the 302 is handed to the caller as the result and the server
    // counts one request.
    LocalHttpServer server({LocalHttpServer::Answer(302, "Location: file:///etc/passwd\r\n"),
                            LocalHttpServer::Answer(200)});
    auto get = HttpGet::Start(server.Url());
    PollToEnd(*get);
    EXPECT_EQ(get->result().status, 302);
    EXPECT_EQ(server.requests(), 1);
}

}  // namespace
}  // namespace engine
