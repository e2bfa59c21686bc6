// SPDX-License-Identifier: MIT
#include "support.h"

#include "settings.h"

// Test support: one object owns the four forms and publishes them through the global form
// pointers, another collects error boxes while it lives, and the free functions pump messages
// until a condition holds or flatten a control tree.
Windows::Windows()
{
    ResetSharedSettings();
    form1 = std::make_unique<TForm1>(clock, launcher);
    Form1 = form1.get();
    form2 = std::make_unique<TForm2>();
    Form2 = form2.get();
    form3 = std::make_unique<TForm3>(launcher);
    Form3 = form3.get();
    form4 = std::make_unique<TForm4>();
    Form4 = form4.get();
}

Windows::~Windows()
{
    form4.reset();
    form3.reset();
    form2.reset();
    form1.reset();
    // Whatever the windows left behind (posted focus reports, repaints) is handled now, not by the next test.
    Application->ProcessMessages();
}

ErrorBoxes::ErrorBoxes()
{
    // The hook captures this object's address, so it must be gone before the object is; the
    // destructor resets it.
    TApplication::SetErrorBoxFunction(
        [this](const std::string& caption, const std::string& message) { shown.emplace_back(caption, message); });
}

ErrorBoxes::~ErrorBoxes()
{
    TApplication::ResetErrorBoxFunction();
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        Application->ProcessMessages();
        if (done()) {
            return true;
        }
        // Checked only after the condition, so even a zero timeout pumps and tests once.
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
    }
}

bool ShowActive(TForm& form)
{
    form.Show();
    return PumpUntil([&form] { return form.Active(); });
}

// Depth first, without the parent itself: A holding A1, then B, gives A, A1, B.
std::vector<TControl*> AllControls(const TWinControl& parent)
{
    std::vector<TControl*> all;
    for (TControl* child : parent.Controls()) {
        all.push_back(child);
        if (const auto* container = dynamic_cast<const TWinControl*>(child)) {
            const std::vector<TControl*> inner = AllControls(*container);
            all.insert(all.end(), inner.begin(), inner.end());
        }
    }
    return all;
}
