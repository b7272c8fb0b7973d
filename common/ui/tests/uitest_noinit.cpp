// Lacks uitest_Init, so a loader can open it but not initialise it.
extern "C" __attribute__((visibility("default"))) int uitest_Value()
{
    return 7;
}
