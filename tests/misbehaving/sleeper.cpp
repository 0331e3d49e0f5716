// Sleeps and never ends, using no processor time: only the clock stops it.
#include <unistd.h>

int main()
{
    for (;;)
        pause();
}
