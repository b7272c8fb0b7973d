// Exports one unmangled C function answering 7, with no testmod_Init beside it.
extern "C" __attribute__((visibility("default"))) int testmod_Value()
{
    return 7;
}
