/*
 * Checks how the reply to a token request is turned into an OAuthTokenReply: which JSON shapes are
 * accepted and which lifetime results. Both tests walk a table of bodies, and since the parse
 * result is dereferenced unchecked, each body must be valid JSON.
 */
#include "online/OAuthTokenReply.h"

#include <gtest/gtest.h>

TEST(OAuthTokenReply, OnlyAWholeReplyIsAccepted)
{
    const struct {
        const char* body;
        bool accepted;
        // Compared only for accepted rows. An entry that is not a string is skipped without
        // refusing the reply, so [1,"apple.com"] counts as 1.
        size_t providers;
    } cases[] = {
        { R"({"access_token":"a","refresh_token":"r","user":{"id":"u","email":"e@x","providers":["google.com","apple.com"]}})",
            true, 2 },
        { R"({"access_token":"a","refresh_token":"r","user":{"id":"u"}})", true, 0 },
        { R"({"access_token":"a","refresh_token":"r","user":{"id":"u","providers":[1,"apple.com"]}})", true, 1 },
        { R"({"access_token":"a","refresh_token":"r","user":{"id":""}})", false, 0 },
        { R"({"access_token":"a","user":{"id":"u"}})", false, 0 },
        { R"({"refresh_token":"r","user":{"id":"u"}})", false, 0 },
        { R"({"access_token":"a","refresh_token":"r","user":"u"})", false, 0 },
        { R"({"error":"invalid_grant"})", false, 0 },
        { R"([1,2])", false, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const std::optional<OAuthTokenReply> reply = OAuthTokenReply::FromJson(*RecordJson::Parse(c.body));
        ASSERT_EQ(reply.has_value(), c.accepted);
        if (reply) {
            EXPECT_EQ(reply->user.providers.size(), c.providers);
        }
    }
}

TEST(OAuthTokenReply, TheAccessTokensLifetimeIsAPositiveWholeNumberElseAnHour)
{
    const struct {
        const char* expires;
        // A number that is too large is not replaced by the hour but cut to 365 days, 31536000
        // seconds.
        long seconds;
    } cases[] = {
        { "", 3600 },
        { R"(,"expires_in":5)", 5 },
        { R"(,"expires_in":0)", 3600 },
        { R"(,"expires_in":-30)", 3600 },
        { R"(,"expires_in":2.5)", 3600 },
        { R"(,"expires_in":"60")", 3600 },
        { R"(,"expires_in":99999999999999)", 365L * 24 * 3600 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expires);
        // The body is left open so that `expires`, which brings its own comma, becomes the last
        // member; an empty one leaves the field out.
        const std::string body
            = std::string(R"({"access_token":"a","refresh_token":"r","user":{"id":"u"})") + c.expires + "}";
        const std::optional<OAuthTokenReply> reply = OAuthTokenReply::FromJson(*RecordJson::Parse(body));
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->expiresInSeconds, c.seconds);
    }
}
