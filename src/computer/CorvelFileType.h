#pragma once
#include <cstdint>

// Kinds of the computer's files; each kind has one directory in the file store.
enum class CorvelFileType : int32_t
{
    Image = 0,
    Audio = 1,
    Text = 2,
    Fingerprint = 3,
    License = 4,
    Shape = 5
};
