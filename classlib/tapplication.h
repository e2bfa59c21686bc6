// SPDX-License-Identifier: MIT
// The application object: title, owner handle for launches, and the one default error handler.
#pragma once

#include "executil.h"

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QWidget;

class TApplication : public QObject
{
    Q_OBJECT

public:
    // Shows the error box (caption, message). Tests replace it to record instead of blocking.
    using ErrorBoxFunction = std::function<void(const QString& caption, const QString& message)>;

    explicit TApplication(QObject* parent = nullptr);
    ~TApplication() override;

    // Caption of the error boxes and text of the task-bar button.
    QString Title() const;
    void setTitle(const QString& title);

    // The application's own window, passed as owner with every launch.
    TWnd Handle() const;

    // The default handler: every error a handler raises ends here. Never throws.
    void HandleException(std::exception_ptr error);

    // Runs a handler body so that nothing unwinds into Qt's frames.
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
    static QString MessageFor(std::exception_ptr error);

    static void setErrorBoxFunction(ErrorBoxFunction function);
    static void resetErrorBoxFunction();

    // Creates a window owned by the application object for the whole run. The first one created
    // becomes the main window; the others stay hidden until something shows them.
    template<class Form, class... Args>
    void CreateForm(Form*& reference, Args&&... args)
    {
        auto form = std::make_unique<Form>(std::forward<Args>(args)...);
        reference = form.get();
        adopt(std::move(form));
    }

    QWidget* MainForm() const;

    // Shows the main window and runs the event loop until it closes; returns the loop's exit code.
    int Run();

private:
    void adopt(std::unique_ptr<QWidget> form);

    QString m_title;
    std::vector<std::unique_ptr<QWidget>> m_forms;
};

// The one application object, set while a TApplication exists.
extern TApplication* Application;
