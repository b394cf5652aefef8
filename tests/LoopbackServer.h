#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for tests of the real client. It serves one connection at a time
// on its own thread, records what arrives, and answers with the reply the test set. A held reply is sent
// only after Release(), so a test can keep a request in flight across frames. A reply can also be broken
// on purpose: cut short, endless, or not HTTP at all.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace stepstone::test {

// A listening socket on 127.0.0.1 at a port the system picks; its port goes to *port.
inline int ListenOnLoopback(int backlog, int* port) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(listener, reinterpret_cast<sockaddr*>(&address), size);
    listen(listener, backlog);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    *port = ntohs(address.sin_port);
    return listener;
}

class LoopbackServer {
  public:
    enum class Shape {
        Whole,
        CutShort,  // promises more body than it sends, then closes the connection
        Endless,   // no length; repeats the body until the client stops reading (at most kEndlessBytes)
        Garbage,   // the body alone, with no status line or headers
    };
    static constexpr std::size_t kEndlessBytes = 256u << 20;
    struct Reply {
        int status = 200;
        std::string body = "ok";
        std::string contentType = "text/plain";
        bool hold = false;
        Shape shape = Shape::Whole;
    };
    struct Received {
        std::string head;  // request line and headers
        std::string body;
    };

    LoopbackServer() {
        listener_ = ListenOnLoopback(8, &port_);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
        close(listener_);
    }

    std::string Url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    void SetReply(Reply reply) {
        std::lock_guard lock(mutex_);
        reply_ = std::move(reply);
    }
    void Release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }
    std::vector<Received> Requests() const {
        std::lock_guard lock(mutex_);
        return received_;
    }
    // Bytes of all replies that the connection took.
    std::size_t BytesSent() const {
        std::lock_guard lock(mutex_);
        return bytesSent_;
    }

  private:
    void Serve() {
        while (!Stopping()) {
            pollfd waiting{listener_, POLLIN, 0};
            if (poll(&waiting, 1, 20) <= 0) continue;
            const int connection = accept(listener_, nullptr, nullptr);
            if (connection < 0) continue;
            Handle(connection);
            close(connection);
        }
    }

    bool Stopping() {
        std::lock_guard lock(mutex_);
        return stop_;
    }

    // Reads one request (headers, then Content-Length bytes of body) and answers it.
    void Handle(int connection) {
        std::string data;
        std::size_t headEnd = std::string::npos, length = 0;
        char buffer[4096];
        while (!Stopping()) {
            if (headEnd != std::string::npos && data.size() >= headEnd + 4 + length) break;
            pollfd readable{connection, POLLIN, 0};
            if (poll(&readable, 1, 20) <= 0) continue;
            const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) return;
            data.append(buffer, static_cast<std::size_t>(got));
            if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
                const auto at = data.find("Content-Length: ");
                if (at != std::string::npos && at < headEnd)
                    length = std::strtoul(data.c_str() + at + 16, nullptr, 10);
            }
        }
        Reply reply;
        {
            std::unique_lock lock(mutex_);
            received_.push_back({data.substr(0, headEnd), data.substr(headEnd + 4)});
            reply = reply_;
            if (reply.hold) changed_.wait(lock, [this] { return released_ || stop_; });
            if (stop_) return;
        }
        if (reply.shape == Shape::Garbage) {
            Send(connection, reply.body);
            return;
        }
        const std::size_t promised = reply.body.size() + (reply.shape == Shape::CutShort ? 1000 : 0);
        std::string head =
            "HTTP/1.1 " + std::to_string(reply.status) + " X\r\nContent-Type: " + reply.contentType + "\r\n";
        if (reply.shape != Shape::Endless) head += "Content-Length: " + std::to_string(promised) + "\r\n";
        head += "Connection: close\r\n\r\n";
        const bool more = Send(connection, head + reply.body) && reply.shape == Shape::Endless;
        if (!more || reply.body.empty()) return;
        for (std::size_t total = 0; total < kEndlessBytes && !Stopping(); total += reply.body.size())
            if (!Send(connection, reply.body)) return;
    }

    // False once the client has gone.
    bool Send(int connection, const std::string& bytes) {
        for (std::size_t sent = 0; sent < bytes.size();) {
            const ssize_t n = send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
            std::lock_guard lock(mutex_);
            bytesSent_ += static_cast<std::size_t>(n);
        }
        return true;
    }

    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Reply reply_;
    std::vector<Received> received_;
    std::size_t bytesSent_ = 0;
    bool released_ = false;
    bool stop_ = false;
};

}  // namespace stepstone::test
