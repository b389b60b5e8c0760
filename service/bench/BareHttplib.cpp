// The load test's reference: cpp-httplib answering a constant, with nothing of the service around it,
// in its fastest settings: a kept-alive connection holds a worker thread, so there are more workers
// than the load test opens connections, a connection is never closed after a number of requests, and
// the listening queue is as long as the system allows.
#include <cstdio>
#include <httplib.h>
#include <limits>
#include <sys/socket.h>

namespace {

constexpr size_t kWorkers = 512;

} // namespace

int main()
{
    httplib::Server server;
    // The library takes the queue as a raw pointer and owns it.
    server.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    server.set_keep_alive_max_count(std::numeric_limits<size_t>::max());
    server.set_tcp_nodelay(true);
    // The library listens with a queue of 5, which drops connections opened together; listening
    // again on the same socket lengthens it.
    int listener = -1;
    server.set_socket_options([&listener](int sock) {
        httplib::default_socket_options(sock);
        listener = sock;
    });
    server.Post("/constant", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{\"reason\":\"success\",\"message\":\"\"}", "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0 || ::listen(listener, SOMAXCONN) != 0)
        return 1;
    std::printf("listening http://127.0.0.1:%d\n", port);
    std::fflush(stdout);
    return server.listen_after_bind() ? 0 : 1;
}
