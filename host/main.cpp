#include "host_main.h"

int main(int argc, char** argv)
{
    return RunKadenzo(argc, argv);
}
