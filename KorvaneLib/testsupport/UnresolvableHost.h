#pragma once

// A host name that fails to resolve without a look-up leaving the machine:
// its first label is longer than the 63 bytes a DNS label can hold, so the
// C library refuses it before it would send a query. A plain name under
// .invalid still goes to the configured DNS server, which may be slow or
// absent.
inline const char* const UNRESOLVABLE_HOST =
    "no-such-host-with-a-label-longer-than-any-dns-label-can-be-0123456789.invalid";
