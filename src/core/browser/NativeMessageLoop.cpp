/*
 * Runs the request loop: each frame is read, parsed without exceptions, answered by `answer`,
 * serialized and written. Both the request text and the answer text are held in SecretText, so
 * they are wiped when each iteration ends.
 */
#include "core/browser/NativeMessageLoop.h"

#include "core/browser/BrowserAnswers.h"
#include "core/browser/ExceptionWords.h"
#include "core/browser/NativeMessage.h"

#include <exception>

namespace lk {

int ServeNativeMessages(int input, int output, const BrowserRequestAnswerer& answer)
{
    using nlohmann::json;
    for (;;) {
        IncomingMessage message = ReadNativeMessage(input, kMaxRequestBytes);
        if (message.outcome == MessageRead::End) {
            return 0;
        }
        if (message.outcome != MessageRead::Message) {
            // After a too-large or short frame the stream's position is unknown, so one error
            // answer, with no request to echo, ends the loop.
            const char* error =
                message.outcome == MessageRead::TooLarge ? "The request is too large." : "The request was cut short.";
            WriteNativeMessage(output, AnswerText(ErrorAnswer(json(nullptr), error)));
            return 1;
        }
        json request = json::parse(message.text, nullptr, false);
        // A request may carry a password too: a login to be saved.
        const SecretText received(std::move(message.text));
        json reply;
        try {
            reply = request.is_discarded() ? ErrorAnswer(json(nullptr), "The request is not JSON.") : answer(request);
        } catch (const std::exception& error) {
            reply = ErrorAnswer(request, "The request could not be answered: " + ExceptionWords(error));
        }
        // The answer goes out as text held in SecretText; both JSON trees are handed to WipeAnswer
        // before writing.
        const SecretText text(AnswerText(reply));
        WipeAnswer(reply);
        WipeAnswer(request);
        if (!WriteNativeMessage(output, text.view())) {
            return 1;
        }
    }
}

} // namespace lk
