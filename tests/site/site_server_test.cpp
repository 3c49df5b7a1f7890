// The site server serves regular files inside its site folder, and nothing
// else: no link out of it, no folder listing, no dot-file, no FIFO (which
// would hold a server thread for ever), whatever the request's spelling.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the Python server script against a throwaway site and checks the raw bytes it answers.
// Before each test, SetUp builds a temporary tree with the site in a subfolder and a file beside
// it, then starts the server as a child process and reads its port from the first line it prints.
// Requests go through get, which needs that port and returns status and body for comparison with a
// table of cases. TearDown stops the child before deleting the tree.
class SiteServer : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/site_server_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        root = pattern;
        site = root + "/site";
        // The empty name comes first because it makes the site folder itself; mkdir creates no
        // missing parents.
        for (const char* dir : {"", "/sub", "/.git", "/withindex"})
            ASSERT_EQ(0, mkdir((site + dir).c_str(), 0755));
        write(site + "/index.html", "the page");
        write(site + "/game.js", "the script");
        write(site + "/sub/file.txt", "in a folder");
        write(site + "/withindex/index.html", "inner page");
        write(site + "/.secret", "a dot-file");
        write(site + "/.git/config", "a dot-folder");
        write(root + "/outside.txt", "outside the site");
        ASSERT_EQ(0, symlink((root + "/outside.txt").c_str(), (site + "/out").c_str()));
        // Leads to the folder that holds the site, so a path through it can leave the site and
        // come back in, as /up/site/index.html does.
        ASSERT_EQ(0, symlink(root.c_str(), (site + "/up").c_str()));
        ASSERT_EQ(0, symlink("game.js", (site + "/alias.js").c_str()));
        // Nothing ever writes to this FIFO, so a plain blocking open for reading would wait
        // without end.
        ASSERT_EQ(0, mkfifo((site + "/pipe").c_str(), 0644));

        int out[2];
        ASSERT_EQ(0, pipe(out));
        server = fork();
        ASSERT_GE(server, 0);
        if (server == 0) {
            // The child's standard output becomes the pipe, the only way the parent learns the
            // port.
            dup2(out[1], 1);
            close(out[0]);
            execl(PYTHON3, PYTHON3, SERVE_PY, site.c_str(), "0", (char*)nullptr);
            // Reached only when execl fails. Leaving at once keeps the forked copy from running
            // the tests too; its end of the pipe closes and the parent's fgets returns null.
            _exit(127);
        }
        // While the parent held this end open, fgets would never see end of file if the child died
        // silently.
        close(out[1]);
        FILE* said = fdopen(out[0], "r");
        char line[200] = "";
        ASSERT_NE(nullptr, fgets(line, sizeof line, said));
        fclose(said);
        ASSERT_EQ(1, sscanf(line, "Serving http://127.0.0.1:%d/", &port)) << line;
    }

    void TearDown() override {
        // The pid is still -1 when SetUp stopped before the fork or the fork failed, and kill with
        // -1 would signal every process it may.
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
        // rm removes the symbolic links themselves without following them, so the link back up to
        // root does no harm.
        std::system(("rm -rf '" + root + "'").c_str());
    }

    static void write(const std::string& path, const std::string& text) {
        std::ofstream(path) << text;
    }

    // The status and body of a GET of `path`, sent as it is, with `headers`
    // (lines ending in CRLF); the answer's headers in `answerHeaders`.
    std::pair<int, std::string> get(const std::string& path, const std::string& headers = "",
                                    std::string* answerHeaders = nullptr) {
        int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A server that stays silent for 10 seconds makes recv fail, which ends the loop below;
        // with no reply at all the status stays -1.
        timeval wait = {10, 0};
        setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(s);
            return {-1, ""};
        }
        const std::string request = "GET " + path + " HTTP/1.0\r\n" + headers + "\r\n";
        send(s, request.data(), request.size(), 0);
        std::string reply;
        char buffer[4096];
        ssize_t n;
        // A reply may arrive in pieces. The loop ends when the server closes the connection, as is
        // usual for HTTP/1.0, or on an error or timeout.
        while ((n = recv(s, buffer, sizeof buffer, 0)) > 0)
            reply.append(buffer, static_cast<size_t>(n));
        close(s);
        int status = -1;
        sscanf(reply.c_str(), "HTTP/%*s %d", &status);
        size_t body = reply.find("\r\n\r\n");
        // Without a blank line, body is npos and this takes the whole reply.
        if (answerHeaders)
            *answerHeaders = reply.substr(0, body);
        return {status, body == std::string::npos ? "" : reply.substr(body + 4)};
    }

    std::string root, site;
    pid_t server = -1;
    int port = 0;
};

TEST_F(SiteServer, ServesRegularFilesInsideTheSiteOnly) {
    const struct {
        const char* path;
        int status;
        const char* body; // for 200
    } cases[] = {
        {"/", 200, "the page"},
        {"/index.html", 200, "the page"},
        {"/game.js?v=2", 200, "the script"},
        {"/sub/file.txt", 200, "in a folder"},
        {"/withindex/", 200, "inner page"},
        {"/alias.js", 200, "the script"}, // a link that stays inside
        {"/sub/", 404, nullptr},          // no listing
        {"/sub", 404, nullptr},
        {"/.secret", 404, nullptr},
        {"/.git/config", 404, nullptr},
        {"/%2egit/config", 404, nullptr},
        {"/out", 404, nullptr},
        {"/up/outside.txt", 404, nullptr},
        {"/up/site/index.html", 404, nullptr}, // back in, through a link out
        {"/../outside.txt", 404, nullptr},
        {"/%2e%2e/outside.txt", 404, nullptr},
        {"/sub/..%2f..%2foutside.txt", 404, nullptr},
        {"/pipe", 404, nullptr},
        {"/missing", 404, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto [status, body] = get(c.path);
        EXPECT_EQ(c.status, status);
        // Refused paths have no fixed body to compare, but the outside file's text must not appear
        // in it.
        if (c.body)
            EXPECT_EQ(c.body, body);
        else
            EXPECT_EQ(std::string::npos, body.find("outside the site"));
    }
    // The server still answers: no request held a thread for ever.
    EXPECT_EQ(200, get("/").first);
}

// A file's gzip copy beside it goes, marked, to a browser that takes gzip;
// a copy that is a link out of the site never does.
TEST_F(SiteServer, SendsTheCompressedCopyWhereGzipIsTaken) {
    // Not real gzip data: the distinct text shows which of the two files was sent.
    write(site + "/game.js.gz", "compressed script");
    write(site + "/plain.js", "plain");
    ASSERT_EQ(0, symlink((root + "/outside.txt").c_str(), (site + "/plain.js.gz").c_str()));
    const struct {
        const char* path;
        const char* headers;
        const char* body;
        bool marked;
    } cases[] = {
        {"/game.js", "Accept-Encoding: gzip, deflate\r\n", "compressed script", true},
        {"/game.js", "", "the script", false},
        {"/game.js", "Accept-Encoding: br\r\n", "the script", false},
        {"/plain.js", "Accept-Encoding: gzip\r\n", "plain", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.headers);
        std::string headers;
        auto [status, body] = get(c.path, c.headers, &headers);
        EXPECT_EQ(200, status);
        EXPECT_EQ(c.body, body);
        // Checked both ways: an unmarked row, such as the one accepting only br, fails if the
        // header appears.
        EXPECT_EQ(c.marked, headers.find("Content-Encoding: gzip") != std::string::npos) << headers;
    }
}

} // namespace
