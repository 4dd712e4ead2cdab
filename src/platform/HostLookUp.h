#pragma once

#include "platform/RunTime.h"

#include <netinet/in.h>

#include <vector>

struct HostAddresses
{
    std::vector<in_addr> found;
    // Why none was found.
    QString failure;
};

// Four dotted groups of up to three digits are that address, in decimal. Any other number is no
// host at all; the rest is looked up as a name. Blocks, but not beyond the program's end.
HostAddresses LookUpHost(const AnsiString& host);
