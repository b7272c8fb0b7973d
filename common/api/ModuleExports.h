#pragma once

// A module's exports are written once, as a list macro taking X with one
// X(name, return type, (parameters)) per export. From the list come the
// declarations the module defines its exports against, the pointer types
// of the callers (name_t) and the members and binding of the loaders.
#ifndef TAV_EXPORT
#define TAV_EXPORT __attribute__((visibility("default")))
#endif

#define TAV_EXPORT_DECLARE(name, ret, params) TAV_EXPORT ret name params;
#define TAV_EXPORT_TYPE(name, ret, params) using name##_t = decltype(name);

// Declares every export of the lists and its pointer type.
#define TAV_DECLARE_EXPORTS(LIST)                                                                                      \
    extern "C" {                                                                                                       \
    LIST(TAV_EXPORT_DECLARE)                                                                                           \
    }                                                                                                                  \
    LIST(TAV_EXPORT_TYPE)
