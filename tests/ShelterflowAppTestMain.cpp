#include "RoomflowAppTestSupport.h"
#include "ShelterWindowFaultsTest.h"
#include "ShelterflowAppTest.h"

// The window's cases and the faults a new user met, in one program.
int main(int argc, char** argv) {
    ShelterflowAppTest cases;
    ShelterWindowFaultsTest faults;
    return RunTestClasses(argc, argv, {&cases, &faults});
}
