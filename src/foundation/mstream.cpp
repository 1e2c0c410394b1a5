#include "mstream.h"

#include <algorithm>
#include <climits>

membuf::membuf(char* data, uint32_t length, std::ios_base::openmode mode)
{
    if(mode & std::ios_base::out)
    {
        setp(data, data + length);
    }
    else if(mode & std::ios_base::in)
    {
        setg(data, data, data + length);
    }
}

membuf::pos_type membuf::seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode which)
{
    const bool movePut = (which & std::ios_base::out) && pbase() != nullptr;
    const bool moveGet = !movePut && (which & std::ios_base::in) && eback() != nullptr;
    if(!movePut && !moveGet)
    {
        return pos_type(off_type(-1));
    }

    char* begin = movePut ? pbase() : eback();
    char* current = movePut ? pptr() : gptr();
    char* end = movePut ? epptr() : egptr();
    const off_type size = end - begin;

    off_type base = 0;
    if(dir == std::ios_base::cur)
    {
        base = current - begin;
    }
    else if(dir == std::ios_base::end)
    {
        base = size;
    }
    // Out-of-range targets land on the nearest end of the buffer rather than failing.
    const off_type target = std::clamp<off_type>(base + offset, 0, size);

    if(movePut)
    {
        setp(begin, end);
        // pbump takes an int; step for buffers larger than INT_MAX.
        off_type remaining = target;
        while(remaining > 0)
        {
            const int step = static_cast<int>(std::min<off_type>(remaining, INT_MAX));
            pbump(step);
            remaining -= step;
        }
    }
    else
    {
        setg(begin, begin + target, end);
    }
    return pos_type(target);
}

membuf::pos_type membuf::seekpos(pos_type position, std::ios_base::openmode which)
{
    return seekoff(off_type(position), std::ios_base::beg, which);
}

imstream::imstream(const char* data, uint32_t length)
    : std::istream(nullptr),
      mBuffer(const_cast<char*>(data), length, std::ios_base::in)
{
    // The buffer is only read through the get area, so the const_cast never leads to a write.
    rdbuf(&mBuffer);
}

omstream::omstream(char* data, uint32_t length)
    : std::ostream(nullptr),
      mBuffer(data, length, std::ios_base::out)
{
    rdbuf(&mBuffer);
}
