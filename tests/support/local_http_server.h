/*
 * Plays the server's side of an HTTP exchange on one background thread, which takes connections
 * one at a time. The constructor binds and learns the port before it starts the thread, so Url()
 * is valid as soon as the object exists. The test's thread and the server's share the stop flag
 * and the request count, both atomic. The destructor raises the flag, joins the thread and only
 * then closes the sockets that are still open.
 */
#pragma once
// A small HTTP server on 127.0.0.1 for tests: each connection gets the next scripted answer
// (sent as written), or is held open without an answer until the server stops. Nothing leaves
// the machine.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine::testing {

// The thread keeps a pointer to this object, so it must stay where it was built; the mutex and
// atomics already rule out copying and moving.
class LocalHttpServer {
public:
    static constexpr const char* kSilent = "";  // hold the connection, answer nothing

    // An answer with that status line and headers and an empty body.
    static std::string Answer(int status, const std::string& headers = {}) {
        // The extra headers are pasted in as they are, so each must end with its own line break,
        // as in "Location: /next\r\n".
        return "HTTP/1.1 " + std::to_string(status) + " X\r\n" + headers +
               "Content-Length: 0\r\nConnection: close\r\n\r\n";
    }

    explicit LocalHttpServer(std::vector<std::string> answers)
        : answers_(answers.begin(), answers.end()) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free one, so servers in parallel tests do not collide;
        // getsockname() then reads which it was.
        addr.sin_port = 0;
        bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(listener_, 8);
        socklen_t len = sizeof addr;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer() {
        stop_ = true;
        thread_.join();
        for (int fd : held_) close(fd);
        close(listener_);
    }

    std::string Url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int requests() const { return requests_; }

    // An address where nothing listens: connecting is refused.
    static std::string RefusedUrl() {
        // Binding makes the system name a free port, but listen() is never called on it, and the
        // socket is closed before the address is handed out.
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        close(fd);
        return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";
    }

private:
    void Serve() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            // Waits at most 20 ms at a time instead of blocking in accept(), so that the stop flag
            // is noticed when nobody connects.
            if (poll(&p, 1, 20) <= 0) continue;
            int client = accept(listener_, nullptr, nullptr);
            if (client < 0) continue;
            // Counted before the request is read, so a connection that is held open or sends
            // nothing counts too.
            ++requests_;
            ReadRequest(client);
            std::string answer;
            {
                std::lock_guard lock(mutex_);
                if (!answers_.empty()) {
                    answer = answers_.front();
                    answers_.pop_front();
                }
            }
            // A script that has run out leaves the answer empty as well, so further connections
            // are held rather than refused.
            if (answer.empty()) {
                held_.push_back(client);  // never answered
                continue;
            }
            (void)!write(client, answer.data(), answer.size());
            shutdown(client, SHUT_WR);
            close(client);
        }
    }
    // Reads up to the blank line that ends the headers and does not wait for a body. The text is
    // collected across reads because that marker can arrive split in two. A second of silence, a
    // closed connection or an error ends the wait, and Serve() goes on to answer all the same.
    static void ReadRequest(int client) {
        std::string request;
        char buf[1024];
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd p{client, POLLIN, 0};
            if (poll(&p, 1, 1000) <= 0) return;
            ssize_t n = read(client, buf, sizeof buf);
            if (n <= 0) return;
            request.append(buf, size_t(n));
        }
    }

    std::deque<std::string> answers_;
    std::mutex mutex_;
    // Only the server's thread adds to this, and the destructor reads it after the join, so it
    // needs no lock.
    std::vector<int> held_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

}  // namespace engine::testing
