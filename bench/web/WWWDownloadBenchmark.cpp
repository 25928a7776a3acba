// A 16 MiB loopback download through the engine's web request against a bare libcurl transfer of the
// same body; both report bytes per second, so their ratio is the request's overhead.
#include <benchmark/benchmark.h>

#include "bench/RatioRounds.h"
#include <curl/curl.h>

#include "Platform/iOS/URLConnection.h"
#include "Runtime/Export/WWW.h"
#include "Tests/Support/LoopbackServer.h"

namespace
{
const size_t kBodySize = 16u << 20;

testsupport::LoopbackServer& Server()
{
    static testsupport::LoopbackServer s_Server([](const testsupport::HttpRequest&) {
        static const std::string body(kBodySize, 'w');
        testsupport::HttpReply reply;
        reply.body = body;
        return reply;
    });
    return s_Server;
}

void WWWDownload(benchmark::State& state)
{
    const std::string url = Server().Url("/big");
    for (auto _ : state)
    {
        WWW* request = WWW::Create(url.c_str(), nullptr, 0, {});
        while (!request->IsDone())
            ios::PumpURLConnections(0.001);
        if (request->GetSize() != kBodySize)
            state.SkipWithError("short download");
        request->Release();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBodySize));
}
BENCHMARK(WWWDownload)->Unit(benchmark::kMillisecond);

size_t Discard(char*, size_t size, size_t count, void* total)
{
    *static_cast<size_t*>(total) += size * count;
    return size * count;
}

void BareCurlDownload(benchmark::State& state)
{
    const std::string url = Server().Url("/big");
    for (auto _ : state)
    {
        size_t total = 0;
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Discard);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &total);
        curl_easy_perform(easy);
        curl_easy_cleanup(easy);
        if (total != kBodySize)
            state.SkipWithError("short download");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBodySize));
}
BENCHMARK(BareCurlDownload)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return bench::RunAsPlayer(argc, argv);
}
