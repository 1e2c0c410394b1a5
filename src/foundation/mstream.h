#pragma once
#include <cstdint>
#include <istream>
#include <ostream>
#include <streambuf>

// A stream buffer over a caller's fixed block of memory, read or written in place.
// It never owns, copies or grows the block.
class membuf : public std::streambuf
{
public:
    membuf(char* data, uint32_t length, std::ios_base::openmode mode);

protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir dir,
                     std::ios_base::openmode which = std::ios_base::in | std::ios_base::out) override;
    pos_type seekpos(pos_type position,
                     std::ios_base::openmode which = std::ios_base::in | std::ios_base::out) override;
};

// Input stream over a caller's memory.
class imstream : public std::istream
{
public:
    imstream(const char* data, uint32_t length);

private:
    membuf mBuffer;
};

// Output stream over a caller's fixed memory; writes that do not fit fail the stream.
class omstream : public std::ostream
{
public:
    omstream(char* data, uint32_t length);

private:
    membuf mBuffer;
};
