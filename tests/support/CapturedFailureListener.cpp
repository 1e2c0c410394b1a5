/*
 * Writes failures to a duplicate of the standard output descriptor, which still points at the
 * original output after descriptor 1 is redirected.
 */
#include "CapturedFailureListener.h"

#include <string>
#include <unistd.h>

#include "TestSupport.h"

CapturedFailureListener::CapturedFailureListener() : mOutputFd(dup(STDOUT_FILENO))
{
}

CapturedFailureListener::~CapturedFailureListener()
{
    if(mOutputFd >= 0)
    {
        close(mOutputFd);
    }
}

void CapturedFailureListener::OnTestPartResult(const testing::TestPartResult& result)
{
    // Without a capture GoogleTest's own output is visible, and a second copy would only repeat
    // it. A failed dup leaves -1, which turns the listener off.
    if(!result.failed() || mOutputFd < 0 || !StdoutCapture::IsActive())
    {
        return;
    }
    std::string text = result.file_name() != nullptr ? result.file_name() : "unknown file";
    if(result.line_number() >= 0)
    {
        text += ":" + std::to_string(result.line_number());
    }
    text += ": Failure (while standard output was captured)\n";
    text += result.message();
    text += "\n";
    // write may accept only part of the text, so the loop goes on from where it stopped.
    for(size_t written = 0; written < text.size();)
    {
        const ssize_t n = write(mOutputFd, text.data() + written, text.size() - written);
        if(n <= 0)
        {
            break;
        }
        written += static_cast<size_t>(n);
    }
}
