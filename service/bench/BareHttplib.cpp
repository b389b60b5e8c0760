// The load test's reference: cpp-httplib answering a constant, with nothing of the service around it.
#include <cstdio>
#include <httplib.h>

int main()
{
    httplib::Server server;
    // The same socket setting as the service, so that the two compare.
    server.set_tcp_nodelay(true);
    server.Post("/constant", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{\"reason\":\"success\",\"message\":\"\"}", "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0)
        return 1;
    std::printf("listening http://127.0.0.1:%d\n", port);
    std::fflush(stdout);
    return server.listen_after_bind() ? 0 : 1;
}
