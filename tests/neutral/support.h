// SPDX-License-Identifier: MIT
// What the backend-neutral tests share: the four windows as the program makes them, over the fake clock and
// launcher, and a way to let the event loop run until something has happened.
// Written against the class library's public interface alone, so the same tests run on every backend.
#pragma once

#include "fakeexecplatform.h"
#include "faketimesource.h"
#include "tapplication.h"
#include "unit1.h"
#include "unit2.h"
#include "unit3.h"
#include "unit4.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The program's four windows with their globals set, all hidden; gone in reverse order with the object.
struct Windows
{
    Windows();
    ~Windows();
    Windows(const Windows&) = delete;
    Windows& operator=(const Windows&) = delete;

    FakeTimeSource clock { { 2026, 12, 31, 23, 59, 0, 500 } };
    FakeExecPlatform launcher;
    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm2> form2;
    std::unique_ptr<TForm3> form3;
    std::unique_ptr<TForm4> form4;
};

// Error boxes recorded instead of shown, while the object lives.
struct ErrorBoxes
{
    ErrorBoxes();
    ~ErrorBoxes();
    ErrorBoxes(const ErrorBoxes&) = delete;
    ErrorBoxes& operator=(const ErrorBoxes&) = delete;

    std::vector<std::pair<std::string, std::string>> shown; // caption, message
};

// Handles events until `done` holds, at most `timeout`; returns whether it held.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5));
// Shows a window and waits until it is the active one.
bool ShowActive(TForm& form);
// Every control of a window, those inside group boxes included.
std::vector<TControl*> AllControls(const TWinControl& parent);
