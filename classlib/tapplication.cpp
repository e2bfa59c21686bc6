// SPDX-License-Identifier: MIT
#include "tapplication.h"

#include "backend.h"
#include "execplatform.h"
#include "sysutils.h"
#include "tform.h"
#include "unicode.h"

TApplication* Application = nullptr;

void Guarded(const std::function<void()>& body) noexcept
{
    if (Application) {
        Application->Protect(body);
        return;
    }
    try {
        body();
    } catch (...) {
        // Without an application object there is no error box to show it in.
    }
}

namespace {

TApplication::ErrorBoxFunction& errorBoxFunction()
{
    static TApplication::ErrorBoxFunction function;
    return function;
}

} // namespace

TApplication::TApplication()
{
    Application = this;
}

TApplication::~TApplication()
{
    // First, while the event loop's platform is still there: a report then in flight has been posted.
    if (m_launchPlatform) {
        m_launchPlatform->setFailureListener(nullptr);
    }
    // Destroyed last to first, so no window outlives one created before it.
    while (!m_forms.empty()) {
        m_forms.pop_back();
    }
    Backend::Finalize();
    if (Application == this) {
        Application = nullptr;
    }
}

bool TApplication::Initialize(int& argc, char** argv)
{
    return Backend::Initialize(argc, argv);
}

const std::string& TApplication::Title() const
{
    return m_title;
}

void TApplication::SetTitle(const std::string& title)
{
    m_title = title;
    Backend::SetApplicationTitle(title);
}

TWnd TApplication::Handle() const
{
    return Backend::ApplicationHandle();
}

std::string TApplication::MessageFor(std::exception_ptr error)
{
    std::string message;
    try {
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const Exception& e) {
        message = e.Message;
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "Unbekannter Fehler";
    }
    // The runtime adds the full stop only after characters that sort above "." in its 8-bit code page,
    // so a message that already ends in a full stop, a blank or most punctuation keeps its end. Any
    // byte of a character outside ASCII sorts above.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        message += '.';
    }
    return message;
}

void TApplication::HandleException(std::exception_ptr error)
{
    try {
        const std::string message = MessageFor(error);
        if (const auto& function = errorBoxFunction()) {
            function(m_title, message);
        } else {
            Backend::ShowErrorBox(m_title, message);
        }
    } catch (...) {
        // The error box is the last stop: nothing may unwind from here into the event loop.
    }
}

void TApplication::SetErrorBoxFunction(ErrorBoxFunction function)
{
    errorBoxFunction() = std::move(function);
}

void TApplication::ResetErrorBoxFunction()
{
    errorBoxFunction() = nullptr;
}

void TApplication::adopt(std::unique_ptr<TForm> form)
{
    m_forms.push_back(std::move(form));
}

void TApplication::ReportLaunchFailures(ExecPlatform* platform)
{
    if (m_launchPlatform) {
        m_launchPlatform->setFailureListener(nullptr);
    }
    m_launchPlatform = platform;
    if (!platform) {
        return;
    }
    // The report may come from a thread that waits for the opener: the box is shown on the loop's own.
    platform->setFailureListener([](const std::string& message) {
        Backend::Post([message] {
            if (Application) {
                Application->HandleException(std::make_exception_ptr(Exception(message)));
            }
        });
    });
}

TForm* TApplication::MainForm() const
{
    return m_forms.empty() ? nullptr : m_forms.front().get();
}

int TApplication::Run()
{
    if (TForm* main = MainForm()) {
        main->Show();
    }
    return Backend::RunEventLoop();
}

void TApplication::Terminate()
{
    Backend::QuitEventLoop();
}

void TApplication::ProcessMessages()
{
    Backend::ProcessEvents();
}

TimeSource& SystemClock()
{
    return Backend::SystemClock();
}

std::string FitErrorText(const std::string& message, int maxWidth, const std::function<int(const std::string&)>& width)
{
    constexpr int MaxLines = 10;
    const std::string ellipsis = "\u2026";
    std::string shown;
    int lines = 0;
    std::size_t start = 0;
    while (start <= message.size()) {
        const std::size_t end = std::min(message.find('\n', start), message.size());
        if (++lines > MaxLines) {
            shown += "\n" + ellipsis;
            break;
        }
        if (lines > 1) {
            shown += '\n';
        }
        std::string line = message.substr(start, end - start);
        if (width(line) > maxWidth) {
            // Cut in the middle, so both the start and the end of a long name stay readable: the
            // longest halves that fit, found by halving.
            const std::u32string text = Utf8ToU32(line);
            std::size_t low = 0;
            std::size_t high = text.size() / 2;
            const auto cut = [&](std::size_t keep) {
                return U32ToUtf8(text.substr(0, keep)) + ellipsis + U32ToUtf8(text.substr(text.size() - keep));
            };
            while (low < high) {
                const std::size_t middle = (low + high + 1) / 2;
                if (width(cut(middle)) <= maxWidth) {
                    low = middle;
                } else {
                    high = middle - 1;
                }
            }
            line = cut(low);
        }
        shown += line;
        if (end == message.size()) {
            break;
        }
        start = end + 1;
    }
    return shown;
}
