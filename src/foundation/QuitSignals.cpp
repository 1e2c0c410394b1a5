/*
 * Builds the set from kSignals, emptied first because sigaddset needs an initialized set.
 */
#include "QuitSignals.h"

sigset_t QuitSignals::Set()
{
    sigset_t set;
    sigemptyset(&set);
    for(int signal : kSignals)
    {
        sigaddset(&set, signal);
    }
    return set;
}
