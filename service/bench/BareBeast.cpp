// The load test's reference: Boost.Beast answering a constant, with nothing of the service around it.
// It is built as fast as Beast goes: one single-threaded event loop per processor this process may
// run on, connections dealt to the loops in turn, kept alive, and the answer made once per
// connection.
#include <algorithm>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cstdio>
#include <memory>
#include <sched.h>
#include <thread>
#include <vector>

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr auto kNoThrow = asio::as_tuple(asio::use_awaitable);

// The processors in this process's affinity (taskset), at least one.
int UsableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return 1;
    return std::max(1, CPU_COUNT(&set));
}

asio::awaitable<void> Answer(tcp::socket socket)
{
    boost::system::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    http::response<http::string_body> res { http::status::ok, 11 };
    res.set(http::field::content_type, "application/json");
    res.body() = "{\"reason\":\"success\",\"message\":\"\"}";
    res.prepare_payload();
    boost::beast::flat_buffer buffer;
    for (;;) {
        http::request<http::string_body> req;
        const auto [readError, readBytes] = co_await http::async_read(socket, buffer, req, kNoThrow);
        if (readError)
            co_return;
        res.keep_alive(req.keep_alive());
        const auto [writeError, written] = co_await http::async_write(socket, res, kNoThrow);
        if (writeError || !req.keep_alive())
            co_return;
    }
}

asio::awaitable<void> Accept(tcp::acceptor& acceptor, std::vector<std::unique_ptr<asio::io_context>>& loops)
{
    for (size_t next = 0;; next = (next + 1) % loops.size()) {
        auto [error, socket] = co_await acceptor.async_accept(*loops[next], kNoThrow);
        if (error) {
            // Out of descriptors: wait for connections to close instead of spinning.
            asio::steady_timer pause(acceptor.get_executor(), std::chrono::milliseconds(10));
            co_await pause.async_wait(kNoThrow);
            continue;
        }
        asio::co_spawn(socket.get_executor(), Answer(std::move(socket)), asio::detached);
    }
}

} // namespace

int main()
{
    std::vector<std::unique_ptr<asio::io_context>> loops;
    for (int i = UsableProcessors(); i > 0; --i)
        loops.push_back(std::make_unique<asio::io_context>(1));
    boost::system::error_code error;
    tcp::acceptor acceptor(*loops.front());
    const tcp::endpoint any(asio::ip::make_address_v4("127.0.0.1"), 0);
    if (acceptor.open(any.protocol(), error) || acceptor.bind(any, error)
        || acceptor.listen(asio::socket_base::max_listen_connections, error)) {
        std::fprintf(stderr, "bare-beast: cannot listen: %s\n", error.message().c_str());
        return 1;
    }
    std::printf("listening http://127.0.0.1:%d\n", acceptor.local_endpoint().port());
    std::fflush(stdout);
    asio::co_spawn(*loops.front(), Accept(acceptor, loops), asio::detached);

    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> idle;
    std::vector<std::jthread> threads;
    for (size_t i = 1; i < loops.size(); ++i) {
        idle.push_back(asio::make_work_guard(*loops[i]));
        threads.emplace_back([&loop = *loops[i]] { loop.run(); });
    }
    loops.front()->run();
    return 0;
}
