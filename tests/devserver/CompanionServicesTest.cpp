#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "engine/Digest.h"
#include "engine/curl/CurlHttp.h"
#include "services/TimeProtocol.h"
#include "tests/support/Services.h"

namespace {

engine::HttpResponse Ask(engine::Http& http, engine::HttpRequest req) {
    std::optional<engine::HttpResponse> got;
    auto call = http.Send(std::move(req), [&](const engine::HttpResponse& r) { got = r; });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!got && std::chrono::steady_clock::now() < end) {
        http.Wait(0.05);
        http.Poll();
    }
    return got.value_or(engine::HttpResponse{});
}

engine::HttpRequest Post(const std::string& url, const std::string& body) {
    engine::HttpRequest r;
    r.method = "POST";
    r.url = url + "/plovetta/api/getTime";
    r.body = body;
    r.headers = {{"Content-Type", "application/json;charset=utf-8"}};
    return r;
}

TEST(CompanionServices, SignedTimeOnlyForTheRightSignature) {
    ServicesProcess s({"--time-ms", "1700000000123"});
    ASSERT_TRUE(s.running());
    engine::CurlHttp http;
    const std::string good = timeproto::SignedRequestBody(424242, kTestSignKey);
    EXPECT_EQ(good, R"({"time":"424242","sign":")" +
                        engine::Md5UpperHex(std::string("424242") + kTestSignKey) + "\"}");
    const auto ok = Ask(http, Post(s.url(), good));
    EXPECT_EQ(ok.body, R"({"code":"0000","timeStamp":1700000000123})");
    EXPECT_EQ(timeproto::SignedTime(ok.body), 1700000000123);

    for (const std::string& bad : {
             timeproto::SignedRequestBody(424242, "anotherKey12"),
             std::string(R"({"time":"424243","sign":")") +
                 engine::Md5UpperHex(std::string("424242") + kTestSignKey) + "\"}",
             std::string(R"({"time":"424242"})"),
             std::string("not json"),
             std::string(),
         }) {
        SCOPED_TRACE(bad);
        const auto r = Ask(http, Post(s.url(), bad));
        EXPECT_TRUE(r.ok);
        EXPECT_NE(r.body.find("\"code\""), std::string::npos) << r.body;
        EXPECT_EQ(r.body.find("\"0000\""), std::string::npos) << r.body;
        EXPECT_FALSE(timeproto::SignedTime(r.body));
    }
}

TEST(CompanionServices, PublicTimeAndAdConfiguration) {
    ServicesProcess s({"--time-ms", "1700000000999"});
    ASSERT_TRUE(s.running());
    engine::CurlHttp http;
    engine::HttpRequest get;
    get.url = s.url() + "/gw/mtop.common.getTimestamp/";
    const auto t = Ask(http, get);
    EXPECT_TRUE(t.ok);
    EXPECT_EQ(timeproto::PublicTime(t.body), 1700000000999);
    get.url = s.url() + "/server/tarvin/ad";
    const auto ad = Ask(http, get);
    EXPECT_TRUE(ad.ok);
    EXPECT_EQ(ad.body, "5001234_945678901") << "the development ids";

    // Unpinned, it reports the machine's clock.
    ServicesProcess live;
    ASSERT_TRUE(live.running());
    get.url = live.url() + "/gw/mtop.common.getTimestamp/";
    const auto now = timeproto::PublicTime(Ask(http, get).body);
    ASSERT_TRUE(now);
    const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
    EXPECT_NEAR(static_cast<double>(*now), static_cast<double>(wall), 5000.0);
}

}  // namespace
