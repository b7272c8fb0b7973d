// Stands in for the tablet service: runs until it is ended (at most 30 s).
#include <unistd.h>

int main()
{
    for (int i = 0; i < 300; ++i)
        usleep(100000);
    return 0;
}
