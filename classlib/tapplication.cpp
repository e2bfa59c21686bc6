// SPDX-License-Identifier: MIT
#include "tapplication.h"

#include "backend.h"
#include "execplatform.h"
#include "sysutils.h"
#include "tform.h"
#include "unicode.h"

#include <algorithm>
#include <vector>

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

namespace {

// `word` in pieces each no wider than `maxWidth`, each as long as fits, at least one character.
std::vector<std::string> breakWord(const std::string& word, int maxWidth,
                                   const std::function<int(const std::string&)>& width)
{
    std::vector<std::string> pieces;
    std::u32string rest = Utf8ToU32(word);
    while (!rest.empty()) {
        // Every character takes a pixel at least, so no piece is longer than the width in pixels.
        std::size_t low = 1;
        std::size_t high = std::min(rest.size(), static_cast<std::size_t>(std::max(1, maxWidth)));
        while (low < high) {
            const std::size_t middle = (low + high + 1) / 2;
            if (width(U32ToUtf8(rest.substr(0, middle))) <= maxWidth) {
                low = middle;
            } else {
                high = middle - 1;
            }
        }
        pieces.push_back(U32ToUtf8(rest.substr(0, low)));
        rest.erase(0, low);
    }
    return pieces;
}

} // namespace

std::string FitErrorText(const std::string& message, int maxWidth, const std::function<int(const std::string&)>& width,
                         int maxLines)
{
    // The box wraps the text itself, at word boundaries; what is worked out here is where it will, to
    // count its lines, and the breaks inside words it can't wrap.
    std::string shown; // the message, with over-wide words broken
    std::vector<std::string> lines; // as the box shows them
    std::size_t start = 0;
    while (start <= message.size()) {
        const std::size_t end = std::min(message.find('\n', start), message.size());
        const std::string paragraph = message.substr(start, end - start);
        std::string line;
        bool lineStarted = false;
        std::size_t wordStart = 0;
        while (wordStart <= paragraph.size()) {
            const std::size_t wordEnd = std::min(paragraph.find(' ', wordStart), paragraph.size());
            const std::string word = paragraph.substr(wordStart, wordEnd - wordStart);
            const std::vector<std::string> pieces
                = width(word) > maxWidth ? breakWord(word, maxWidth, width) : std::vector<std::string> { word };
            if (wordStart > 0) {
                shown += ' ';
            }
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                if (i > 0) {
                    shown += '\n' + pieces[i];
                    lines.push_back(line);
                    line = pieces[i];
                    continue;
                }
                shown += pieces[i];
                const std::string longer = lineStarted ? line + ' ' + pieces[i] : pieces[i];
                if (!lineStarted || width(longer) <= maxWidth) {
                    line = longer;
                } else {
                    lines.push_back(line);
                    line = pieces[i];
                }
                lineStarted = true;
            }
            wordStart = wordEnd + 1;
        }
        lines.push_back(line);
        if (end == message.size()) {
            break;
        }
        shown += '\n';
        start = end + 1;
    }
    if (static_cast<int>(lines.size()) <= std::max(1, maxLines)) {
        return shown;
    }
    // Too tall for the screen: lines go from the middle, so both the start (what went wrong) and the end
    // (the rest of a long name, the full stop) stay.
    const std::size_t kept = static_cast<std::size_t>(std::max(2, maxLines) - 1);
    const std::size_t head = (kept + 1) / 2;
    std::string cut;
    for (std::size_t i = 0; i < head; ++i) {
        cut += lines[i] + '\n';
    }
    cut += "\u2026";
    for (std::size_t i = lines.size() - (kept - head); i < lines.size(); ++i) {
        cut += '\n' + lines[i];
    }
    return cut;
}
