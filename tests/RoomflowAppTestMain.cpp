#include "RoomWindowFaultsTest.h"
#include "RoomflowAppTest.h"
#include "RoomflowAppTestSupport.h"

// The windows' cases and the faults a new user met, in one program.
int main(int argc, char** argv) {
    RoomflowAppTest cases;
    RoomWindowFaultsTest faults;
    return RunTestClasses(argc, argv, {&cases, &faults});
}
