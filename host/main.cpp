#include "host_main.h"

int main(int argc, char** argv)
{
    return kadenzo::host::RunKadenzo(argc, argv);
}
