#pragma once

#include "sys_calls.h"

// The attribute flags that a file carries as its own and that a new file put in its place
// would not have (immutable, append-only, nodump, noatime, sync, no copy-on-write ...), as
// opposed to those the file system keeps for its own use (extents, inline data).
unsigned OwnFlags(unsigned flags);

// The file's own attribute flags, 0 where the file system has none.
unsigned OwnFlagsOf(SysCalls& sys, int fd);

// Gives the file open at `to` exactly the extended attributes of the file open at `from`
// (ACLs are among them): sets what differs, removes what `from` lacks. 0, or the errno of the
// first attribute that could not be given or taken away. Where neither file system has
// extended attributes there is nothing to copy.
int CopyExtendedAttributes(SysCalls& sys, int from, int to);
