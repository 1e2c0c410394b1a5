/*
 * Gives the shared back-end pointer its storage, null at start.
 */
#include "GAPI.h"

GAPI* GAPI::sCurrent = nullptr;
