/*
 * Runs ServeNativeMessages over two pipes with a stub handler: it feeds in length-prefixed frames
 * and collects every answer frame the loop wrote. The stub echoes the request's id and type and
 * throws for type "throw". This lets the cases check the answers to bad JSON, failing handlers,
 * and cut-short or oversized frames, and the status the loop returns.
 */
#include "core/browser/NativeMessageLoop.h"

#include "core/browser/NativeMessage.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace lk {
namespace {

using nlohmann::json;

// Writes the length as four bytes in host byte order, then the body. Passing the length separately
// lets a case claim more bytes than follow.
std::string Frame(std::uint32_t length, const std::string& body)
{
    std::string frame(sizeof length, '\0');
    std::memcpy(frame.data(), &length, sizeof length);
    return frame + body;
}

std::string Frame(const std::string& body)
{
    return Frame(static_cast<std::uint32_t>(body.size()), body);
}

// The answers the loop wrote for `input`, and its status.
struct Conversation
{
    int status = -1;
    std::vector<json> answers;
};

Conversation Converse(const std::string& input)
{
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    EXPECT_EQ(::pipe(in), 0);
    EXPECT_EQ(::pipe(out), 0);
    // All input is written and its write end closed before the loop runs, so the loop reaches end
    // of input after the last frame. Input and answers must each fit in a pipe's buffer, since
    // nothing reads them concurrently.
    EXPECT_EQ(::write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    ::close(in[1]);
    Conversation conversation;
    conversation.status = ServeNativeMessages(in[0], out[1], [](const json& request) {
        if (request.value("type", "") == "throw") {
            throw std::runtime_error("no answer");
        }
        // A missing id becomes null and a missing type becomes "", as in the case sending only
        // {"id":5}.
        return json{{"id", request.value("id", json(nullptr))}, {"echo", request.value("type", "")}};
    });
    ::close(in[0]);
    ::close(out[1]);
    for (;;) {
        const IncomingMessage message = ReadNativeMessage(out[0], kMaxAnswerBytes);
        // Any outcome other than a whole message ends the collection, including End.
        if (message.outcome != MessageRead::Message) {
            break;
        }
        conversation.answers.push_back(json::parse(message.text));
    }
    ::close(out[0]);
    return conversation;
}

struct LoopCase
{
    const char* name;
    std::string input;
    int status;
    std::vector<json> answers;
};

class NativeMessageLoopTest : public ::testing::TestWithParam<LoopCase>
{};

TEST_P(NativeMessageLoopTest, AnswersEachRequest)
{
    const Conversation conversation = Converse(GetParam().input);
    EXPECT_EQ(conversation.status, GetParam().status);
    EXPECT_EQ(conversation.answers, GetParam().answers);
}

// These answers carry a null id because no id could be read from the request.
const json kNotJson = {{"id", nullptr}, {"error", "The request is not JSON."}};
const json kCutShort = {{"id", nullptr}, {"error", "The request was cut short."}};

// CutShort sends a frame that claims 40 bytes but holds 1: the earlier request is answered, then
// the cut-short error, and the status is 1. TooLarge gives only a length one over kMaxRequestBytes
// and is refused without a body. A frame that is not JSON does not end the loop.
INSTANTIATE_TEST_SUITE_P(
    Frames, NativeMessageLoopTest,
    ::testing::Values(LoopCase{"NothingSent", "", 0, {}},
                      LoopCase{"TwoRequests",
                               Frame(R"({"id":1,"type":"status"})") + Frame(R"({"id":2,"type":"match"})"),
                               0,
                               {{{"id", 1}, {"echo", "status"}}, {{"id", 2}, {"echo", "match"}}}},
                      LoopCase{"NotJsonIsAnsweredAndTheNextStillRead",
                               Frame("{nope") + Frame(R"({"id":3,"type":"best"})"),
                               0,
                               {kNotJson, {{"id", 3}, {"echo", "best"}}}},
                      LoopCase{"AnAnswerThatFailsKeepsTheId",
                               Frame(R"({"id":4,"type":"throw"})"),
                               0,
                               {{{"id", 4}, {"error", "The request could not be answered: no answer"}}}},
                      LoopCase{"CutShortEndsTheConversation",
                               Frame(R"({"id":5})") + Frame(40, "{"),
                               1,
                               {{{"id", 5}, {"echo", ""}}, kCutShort}},
                      LoopCase{"TooLargeEndsTheConversation",
                               Frame(static_cast<std::uint32_t>(kMaxRequestBytes + 1), ""),
                               1,
                               {{{"id", nullptr}, {"error", "The request is too large."}}}}),
    [](const ::testing::TestParamInfo<LoopCase>& info) { return info.param.name; });

} // namespace
} // namespace lk
