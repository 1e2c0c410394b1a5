#pragma once
#include <string>
#include <utility>
#include <vector>

#include "ProcessControl.h"

// The error boxes asked for while a recorder lives, recorded in place of showing them.
inline std::vector<std::pair<std::string, std::string>> sMessageBoxes;

inline int RecordMessageBox(const char* title, const char* message)
{
    sMessageBoxes.emplace_back(title, message);
    return 0;
}

class MessageBoxRecorder
{
public:
    MessageBoxRecorder() { sMessageBoxes.clear(); ProcessControl::sShowMessageBox = &RecordMessageBox; }
    ~MessageBoxRecorder() { ProcessControl::sShowMessageBox = mPrevious; }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

private:
    int (*mPrevious)(const char*, const char*) = ProcessControl::sShowMessageBox;
};
