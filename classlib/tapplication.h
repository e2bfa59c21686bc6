// SPDX-License-Identifier: MIT
// The application object: title, owner handle for launches, the windows it owns, the event loop and
// the one default error handler.
#pragma once

#include "executil.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TForm;

class TApplication
{
public:
    // Shows the error box (caption, message; UTF-8). Tests replace it to record instead of blocking.
    using ErrorBoxFunction = std::function<void(const std::string& caption, const std::string& message)>;

    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Starts the platform's side. The program calls it first; tests that bring their own event loop
    // need not. False when the platform cannot start here (no display to show windows on); the reason
    // is on standard error.
    [[nodiscard]] bool Initialize(int& argc, char** argv);

    // Caption of the error boxes and text of the task-bar button.
    const std::string& Title() const;
    void SetTitle(const std::string& title);

    // The application's own window, passed as owner with every launch.
    TWnd Handle() const;

    // The default handler: every error a handler raises ends here. Never throws.
    void HandleException(std::exception_ptr error);

    // Runs a handler body so that nothing unwinds into the platform's frames.
    template<class Body>
    void Protect(Body&& body) noexcept
    {
        try {
            body();
        } catch (...) {
            HandleException(std::current_exception());
        }
    }

    // The text the box shows for an error: its message, with a full stop added when the last
    // character sorts after ".".
    static std::string MessageFor(std::exception_ptr error);

    static void SetErrorBoxFunction(ErrorBoxFunction function);
    static void ResetErrorBoxFunction();

    // Creates a window owned by the application object for the whole run. The first one created
    // becomes the main window; the others stay hidden until something shows them.
    template<class Form, class... Args>
    void CreateForm(Form*& reference, Args&&... args)
    {
        auto form = std::make_unique<Form>(std::forward<Args>(args)...);
        reference = form.get();
        adopt(std::move(form));
    }

    TForm* MainForm() const;
    // Shows the main window and runs the event loop until Terminate; returns the loop's exit code.
    int Run();
    // Ends the event loop; the windows go when the application object does.
    void Terminate();
    // Handles whatever events are waiting, then returns.
    void ProcessMessages();

    // A launch through `platform` that fails without a word of the platform's own (an opener that gave
    // up, perhaps after the launch returned) is shown in the error box, from the event loop, for as long
    // as the application object lives or until another platform, or none (null), is named here. The tick
    // that rang is never held up by it.
    void ReportLaunchFailures(ExecPlatform* platform);

private:
    void adopt(std::unique_ptr<TForm> form);

    std::string m_title;
    std::vector<std::unique_ptr<TForm>> m_forms;
    ExecPlatform* m_launchPlatform = nullptr;
};

// The one application object, set while a TApplication exists.
extern TApplication* Application;

// For the platform's callbacks into the class library: runs `body` under the application object's
// Protect, or, where there is none (tests, tools), swallows its error. Nothing unwinds into the platform.
void Guarded(const std::function<void()>& body) noexcept;

class TimeSource;
// The local time as the platform keeps it, for the program's clock.
TimeSource& SystemClock();
