// Exports two unmangled C functions with fixed answers, 1 and 42.
extern "C" __attribute__((visibility("default"))) int testmod_Init(const char*)
{
    return 1;
}
extern "C" __attribute__((visibility("default"))) int testmod_Value()
{
    return 42;
}
