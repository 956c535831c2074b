// A tiny HTTP/1.1 server on 127.0.0.1 for the web client's tests: an ephemeral port, one
// thread per connection, one request per connection. It stops when destroyed, and by itself
// after a bounded lifetime, so a test that forgets it cannot hang.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fc::testing {

struct HttpReply {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    bool hang = false;       // read the request, then never answer
    // Any nonzero value takes precedence over `body`, also for the Content-Length.
    size_t streamBytes = 0;  // instead of body: this many zero bytes
    bool sendLength = true;  // Content-Length header (else the body ends at close)
};

// A reply that the test thread may change while the server's threads read it.
class SharedReply {
public:
    SharedReply& operator=(HttpReply reply) {
        std::lock_guard<std::mutex> hold(lock_);
        reply_ = std::move(reply);
        return *this;
    }
    // Returns a copy, so a server thread can send its reply without holding the lock while the
    // test sets the next one.
    HttpReply Get() const {
        std::lock_guard<std::mutex> hold(lock_);
        return reply_;
    }

private:
    mutable std::mutex lock_;
    HttpReply reply_;
};

class LocalHttpServer {
public:
    using Handler = std::function<HttpReply(const std::string& path)>;

    explicit LocalHttpServer(Handler handler,
                             std::chrono::seconds lifetime = std::chrono::seconds(30))
        : handler_(std::move(handler)), deadline_(std::chrono::steady_clock::now() + lifetime) {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, so tests running side by side do not collide;
        // getsockname below reads back which one it was.
        addr.sin_port = 0;
        if (listen_ < 0 || bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            listen(listen_, 16) != 0) {
            // When the setup fails, the port stays 0 and no acceptor thread exists; the destructor
            // copes with both.
            return;
        }
        socklen_t len = sizeof addr;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, when the port is known and all members are built, since the thread uses
        // them at once.
        acceptor_ = std::thread([this] { Accept(); });
    }

    ~LocalHttpServer() {
        stop_ = true;
        // The acceptor goes first: once it is joined, no new connection thread can be added to the
        // list emptied below.
        if (acceptor_.joinable()) acceptor_.join();
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(mutex_);
            // The threads are moved out under the lock and joined without it. Serve takes the same
            // mutex to store the request head, so joining while holding it could deadlock.
            threads.swap(connections_);
        }
        for (auto& t : threads) t.join();
        if (listen_ >= 0) close(listen_);
    }

    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int Port() const { return port_; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Counts requests whose headers arrived in full, before the handler is asked for a reply.
    int Requests() const { return requests_; }
    // The request line and headers of the latest request.
    std::string LastRequestHead() const {
        std::lock_guard lock(mutex_);
        return lastHead_;
    }
    // Connections whose client went away while the server held them (hang replies).
    int ClientsGone() const { return clientsGone_; }

    // Waits (bounded) until `done` holds; returns whether it did.
    static bool WaitFor(const std::function<bool()>& done,
                        std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        // The condition is tested before the clock, so one that already holds succeeds even with a
        // limit of 0.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

private:
    // Each waiting loop of the server asks this, so both the destructor and the end of the
    // lifetime stop all of them.
    bool Stopping() const { return stop_ || std::chrono::steady_clock::now() > deadline_; }

    void Accept() {
        while (!Stopping()) {
            pollfd p{listen_, POLLIN, 0};
            // Waiting in steps of 20 ms instead of blocking in accept lets the loop notice a stop
            // soon.
            if (poll(&p, 1, 20) <= 0) continue;
            const int fd = accept(listen_, nullptr, nullptr);
            if (fd < 0) continue;
            std::lock_guard lock(mutex_);
            connections_.emplace_back([this, fd] {
                Serve(fd);
                // The one place where a connection is closed, which is why Serve may simply return
                // from anywhere.
                close(fd);
            });
        }
    }

    // Waits up to 20 ms for `events`; false when stopping.
    bool Ready(int fd, short events) {
        pollfd p{fd, events, 0};
        // Each poll lasts at most 20 ms but is repeated until something happens on the socket. A
        // hang-up or error also counts as ready; the send or recv that follows then reports it.
        while (!Stopping()) {
            if (poll(&p, 1, 20) > 0) return true;
        }
        return false;
    }

    bool SendAll(int fd, const char* data, size_t size) {
        while (size > 0) {
            if (!Ready(fd, POLLOUT)) return false;
            // Without MSG_NOSIGNAL, writing to a client that has gone would raise SIGPIPE and end
            // the test process. A send may also take only part of the data, so the loop moves on
            // by `n`.
            const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
            if (n <= 0) return false;
            data += n;
            size -= static_cast<size_t>(n);
        }
        return true;
    }

    void Serve(int fd) {
        std::string request;
        char buffer[4096];
        // Reads up to the blank line that ends the headers; a request body is not waited for.
        while (request.find("\r\n\r\n") == std::string::npos) {
            if (!Ready(fd, POLLIN)) return;
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0 || request.size() > 65536) return;
            request.append(buffer, static_cast<size_t>(n));
        }
        ++requests_;
        {
            std::lock_guard lock(mutex_);
            lastHead_ = request.substr(0, request.find("\r\n\r\n"));
        }
        // For "GET /a HTTP/1.1" the path starts at 4 and the next space is at 6, which gives "/a".
        const size_t start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        // Runs on the connection's thread, so a handler that shares data with the test or with
        // other connections has to guard it, as SharedReply does.
        const HttpReply reply = handler_(path);

        if (reply.hang) {
            while (Ready(fd, POLLIN)) {
                // 0 or less means that the client closed or the connection broke. Further bytes
                // are thrown away, and leaving because the server stops is not counted.
                if (recv(fd, buffer, sizeof buffer, 0) <= 0) {
                    ++clientsGone_;
                    return;
                }
            }
            return;
        }
        const size_t length = reply.streamBytes ? reply.streamBytes : reply.body.size();
        std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " Status\r\n";
        if (reply.sendLength) head += "Content-Length: " + std::to_string(length) + "\r\n";
        for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
        head += "Connection: close\r\n\r\n";
        if (!SendAll(fd, head.data(), head.size())) return;
        if (reply.streamBytes == 0) {
            SendAll(fd, reply.body.data(), reply.body.size());
            return;
        }
        const std::string zeros(64 * 1024, '\0');
        // Sends blocks of 64 KiB and a shorter last one: 100000 bytes go out as 65536 and then
        // 34464.
        for (size_t sent = 0; sent < reply.streamBytes; sent += zeros.size()) {
            const size_t n = std::min(zeros.size(), reply.streamBytes - sent);
            if (!SendAll(fd, zeros.data(), n)) return;  // the client stopped reading
        }
    }

    Handler handler_;
    // Set once before any thread starts and never changed, so it is read without a lock.
    const std::chrono::steady_clock::time_point deadline_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::atomic<int> clientsGone_{0};
    // Guards `connections_` and `lastHead_`; mutable so that the const LastRequestHead can lock
    // it.
    mutable std::mutex mutex_;
    std::vector<std::thread> connections_;
    std::string lastHead_;
    std::thread acceptor_;
};

}  // namespace fc::testing
