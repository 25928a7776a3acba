// An HTTP/1.1 server on 127.0.0.1 for the web-request tests: one thread, one request per connection,
// replies from a handler; optionally TLS with a certificate from a test CA made by the openssl tool.
// A reply may be sent in pieces, each after the test releases it, so a client sees the bytes arrive apart.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <strings.h>
#include <thread>
#include <utility>
#include <vector>

#include "Tests/Support/OutputFolder.h"

namespace testsupport
{
// Runs a small HTTP server inside the test process, so web-request tests can script replies and
// inspect what the client sent. The LoopbackServer constructor opens a listening socket and starts
// one thread, which takes connections in turn: it parses each into an HttpRequest, records it,
// passes it to the handler and writes the returned HttpReply. The test thread and the server
// thread share the recorded requests and a count of releases, both under one mutex. With TLS on,
// the key and certificate come from a set of files that test programs using the same output folder
// share.
struct HttpRequest
{
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The first field of that name (any case), empty when absent; `found` says whether it was there.
    std::string Header(const std::string& name, bool* found = nullptr) const
    {
        for (const auto& [key, value] : headers)
            if (strcasecmp(key.c_str(), name.c_str()) == 0)
            {
                if (found)
                    *found = true;
                return value;
            }
        if (found)
            *found = false;
        return std::string();
    }
    // Shows up repeated fields, which Header hides by stopping at the first match.
    int CountHeader(const std::string& name) const
    {
        int count = 0;
        for (const auto& field : headers)
            count += strcasecmp(field.first.c_str(), name.c_str()) == 0;
        return count;
    }
};

struct HttpReply
{
    int status = 200;
    std::string reason = "OK";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Announce the body's length; without it the body ends when the connection closes.
    bool sendLength = true;
    // Send the body in pieces of these sizes (the rest last), each after a `Release`.
    std::vector<size_t> pieces;
};

// The test CA and a server certificate for 127.0.0.1 and localhost, made once per build tree.
struct TestCertificates
{
    std::string caFile;
    std::string certFile;
    std::string keyFile;

    static const TestCertificates& Get()
    {
        // Made on the first call and kept for the process, so a failed attempt, which leaves the
        // paths empty, is not retried.
        static TestCertificates s = Make();
        return s;
    }

private:
    static TestCertificates Make()
    {
        const std::filesystem::path root = testsupport::OutputFolder();
        const std::filesystem::path dir = root / "loopback-tls";
        // The script writes server.pem last, so its presence marks a finished set.
        if (std::filesystem::exists(dir / "server.pem"))
            return In(dir);
        // Made in a folder of this process's own and renamed into place whole: test programs started together
        // on a fresh folder would otherwise sign with each other's half-written authority.
        std::filesystem::create_directories(root);
        // mkdtemp replaces the X characters in place, so afterwards this string holds the real
        // folder name. Being under the same root as the target lets the later rename move the
        // folder in one step.
        std::string made = (root / "loopback-tls-XXXXXX").string();
        if (mkdtemp(made.data()) == nullptr)
            return TestCertificates{};
        // The steps are joined with &&, so the exit status is zero only if all succeed. The keys
        // are left unencrypted so that loading them asks for no passphrase, and the subjectAltName
        // entries let clients that check the host reach the server by name or by address.
        const std::string script =
            "cd '" + made + "' && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
            "-keyout ca.key -out ca.pem -days 3650 -subj /CN=VeltoTestCA 2>/dev/null && "
            "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout server.key "
            "-out server.csr -subj /CN=localhost 2>/dev/null && "
            "printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\\n' > ext.cnf && "
            "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem "
            "-days 3650 -extfile ext.cnf 2>/dev/null";
        if (std::system(script.c_str()) != 0)
            return TestCertificates{};
        std::error_code error;
        // Renaming onto a folder that already has files in it fails, and this overload reports
        // that in `error` instead of throwing.
        std::filesystem::rename(made, dir, error);
        if (!error)
            return In(dir);
        // Another program's set got there first; a folder left incomplete by an older run is passed over.
        if (std::filesystem::exists(dir / "server.pem"))
        {
            std::filesystem::remove_all(made, error);
            return In(dir);
        }
        return In(made);
    }
    static TestCertificates In(const std::filesystem::path& dir)
    {
        return TestCertificates{(dir / "ca.pem").string(), (dir / "server.pem").string(), (dir / "server.key").string()};
    }
};

class LoopbackServer
{
public:
    using Handler = std::function<HttpReply(const HttpRequest&)>;

    // The handler runs on the server's thread, so whatever it shares with the test needs its own
    // synchronisation.
    explicit LoopbackServer(Handler handler, bool tls = false) : m_Handler(std::move(handler))
    {
        if (tls)
        {
            const TestCertificates& certs = TestCertificates::Get();
            m_Tls = SSL_CTX_new(TLS_server_method());
            SSL_CTX_use_certificate_file(m_Tls, certs.certFile.c_str(), SSL_FILETYPE_PEM);
            SSL_CTX_use_PrivateKey_file(m_Tls, certs.keyFile.c_str(), SSL_FILETYPE_PEM);
        }
        m_Listen = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(m_Listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port is left at zero, so the system picks a free one and getsockname below reads it
        // back. Servers running side by side therefore do not compete for a fixed number.
        bind(m_Listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_Listen, 16);
        socklen_t length = sizeof address;
        getsockname(m_Listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
        // Started last, because Serve uses the listening socket and the TLS context. Clients can
        // connect as soon as the constructor returns, since the socket is already listening.
        m_Thread = std::thread([this] { Serve(); });
    }

    // The order matters. The stop flag is set first, then the extra releases free a reply waiting
    // between pieces, and the shutdown wakes a blocked accept. The socket and the TLS context go
    // only after the join, as the thread uses them until then.
    ~LoopbackServer()
    {
        m_Stop = true;
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Released += 1000;
        }
        m_Changed.notify_all();
        shutdown(m_Listen, SHUT_RDWR);
        m_Thread.join();
        close(m_Listen);
        if (m_Tls)
            SSL_CTX_free(m_Tls);
    }

    int Port() const { return m_Port; }
    std::string Url(const std::string& path, const std::string& host = "127.0.0.1") const
    {
        return std::string(m_Tls ? "https://" : "http://") + host + ":" + std::to_string(m_Port) + path;
    }
    // Returns a copy, as the server thread may append while the caller reads. A request is
    // recorded before its reply is written, so a client that has its reply will find its request
    // here.
    std::vector<HttpRequest> Requests() const
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Requests;
    }
    // Lets the next piece of a reply go.
    void Release()
    {
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            // A count rather than a flag, so releases made before the server waits are kept: two
            // early calls let two waits pass.
            ++m_Released;
        }
        m_Changed.notify_all();
    }

private:
    // Gives plain and TLS connections the same read and write calls. It owns neither handle; Serve
    // frees both.
    struct Stream
    {
        int fd;
        SSL* ssl;
        long Read(char* buffer, size_t size) { return ssl ? SSL_read(ssl, buffer, int(size)) : ::read(fd, buffer, size); }
        bool Write(const std::string& data)
        {
            size_t sent = 0;
            while (sent < data.size())
            {
                // One call may take only part of the data, hence the loop. MSG_NOSIGNAL turns a
                // client that hung up into an error return instead of a SIGPIPE, which would end
                // the test program.
                const long n = ssl ? SSL_write(ssl, data.data() + sent, int(data.size() - sent))
                                   : ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    return false;
                sent += size_t(n);
            }
            return true;
        }
    };

    void Serve()
    {
        while (!m_Stop)
        {
            const int fd = accept(m_Listen, nullptr, nullptr);
            if (fd < 0)
                break;
            Stream stream{fd, nullptr};
            if (m_Tls)
            {
                stream.ssl = SSL_new(m_Tls);
                SSL_set_fd(stream.ssl, fd);
                // A failed handshake, such as a client refusing the certificate, drops only this
                // connection and records no request.
                if (SSL_accept(stream.ssl) <= 0)
                {
                    SSL_free(stream.ssl);
                    close(fd);
                    continue;
                }
            }
            HttpRequest request;
            if (ReadRequest(stream, request))
            {
                {
                    std::lock_guard<std::mutex> lock(m_Lock);
                    m_Requests.push_back(request);
                }
                // Called without the lock held, so the handler may itself call Requests or
                // Release.
                WriteReply(stream, m_Handler(request));
            }
            if (stream.ssl)
            {
                SSL_shutdown(stream.ssl);
                SSL_free(stream.ssl);
            }
            close(fd);
        }
    }

    static bool ReadRequest(Stream& stream, HttpRequest& request)
    {
        std::string data;
        char buffer[4096];
        size_t headerEnd;
        while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos)
        {
            const long n = stream.Read(buffer, sizeof buffer);
            if (n <= 0)
                return false;
            data.append(buffer, size_t(n));
        }
        size_t lineStart = 0;
        bool first = true;
        while (lineStart < headerEnd)
        {
            // The last field's line end is the start of the blank-line marker, so this search
            // always succeeds and the loop stops just past headerEnd.
            const size_t lineEnd = data.find("\r\n", lineStart);
            const std::string line = data.substr(lineStart, lineEnd - lineStart);
            lineStart = lineEnd + 2;
            if (first)
            {
                first = false;
                const size_t space = line.find(' ');
                request.method = line.substr(0, space);
                // The target lies between the first and last spaces. In "GET /a HTTP/1.1" those
                // are at 3 and 6, giving two characters from position 4, "/a".
                request.target = line.substr(space + 1, line.rfind(' ') - space - 1);
                continue;
            }
            const size_t colon = line.find(':');
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            request.headers.emplace_back(line.substr(0, colon), value);
        }
        // The reads above may have taken in the start of the body, so that part is kept and only
        // the remainder is read. Without a Content-Length the length is 0 and nothing more is
        // awaited.
        request.body = data.substr(headerEnd + 4);
        const size_t length = size_t(std::atoll(request.Header("Content-Length").c_str()));
        while (request.body.size() < length)
        {
            const long n = stream.Read(buffer, sizeof buffer);
            if (n <= 0)
                return false;
            request.body.append(buffer, size_t(n));
        }
        return true;
    }

    void WriteReply(Stream& stream, const HttpReply& reply)
    {
        std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
        for (const auto& [name, value] : reply.headers)
            head += name + ": " + value + "\r\n";
        if (reply.sendLength)
            head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        if (!stream.Write(head))
            return;
        size_t offset = 0;
        // The first piece goes at once and a release is awaited after each. With body "abcdef" and
        // pieces 2 and 3, "ab" is sent, then "cde" after one release and "f" after another. The
        // sizes must not add up to more than the body, since substr throws when it starts past the
        // end.
        for (size_t piece : reply.pieces)
        {
            if (!stream.Write(reply.body.substr(offset, piece)))
                return;
            offset += piece;
            std::unique_lock<std::mutex> lock(m_Lock);
            // Waiting gives up the lock, so Release can raise the count. Each wait uses up one
            // release, and unused ones carry over to later replies.
            m_Changed.wait(lock, [this] { return m_Released > 0; });
            --m_Released;
        }
        stream.Write(reply.body.substr(offset));
    }

    Handler m_Handler;
    SSL_CTX* m_Tls = nullptr;
    int m_Listen = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stop{false};
    // Guards m_Released and m_Requests.
    mutable std::mutex m_Lock;
    std::condition_variable m_Changed;
    int m_Released = 0;
    std::vector<HttpRequest> m_Requests;
    std::thread m_Thread;
};
} // namespace testsupport
