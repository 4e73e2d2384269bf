#pragma once
/// How many threads the computations of a process use, and how its idle threads wait.

/// The most threads a command may be given, checked before any team of threads is formed.
inline constexpr int kMaxThreads = 1024;

/// Makes the threads of the parallel loops sleep while they wait, instead of spinning, unless the
/// user chose a wait policy (OMP_WAIT_POLICY). A spinning thread keeps a core from the thread it
/// waits for as soon as anything else runs on the machine, which made runs beside one other busy
/// process ten times slower. Call it first thing in main(), with main's argv.
///
/// The OpenMP runtime reads its wait policy once, while the program is being loaded, before
/// main() starts, so setting the variable in main() is too late for this process: the program
/// sets it and runs itself again in place (the same process, arguments, open files and standard
/// streams). When that fails, the program goes on with the runtime's default.
void UsePassiveWaitPolicy(char** argv);

/// Sets the thread count the user chose (--threads): exactly that many threads from now on,
/// whatever else runs on the machine.
void UseChosenThreadCount(int threads);

/// The threads a computation that starts now should use. The count the user chose
/// (UseChosenThreadCount or OMP_NUM_THREADS) as it is; otherwise the process's count (one per
/// core, or what the window set), but no more than the cores that other work leaves free, and at
/// least one. Threads that share a core with other work hold each other up at every point where
/// they meet, and a step of a run has many such points: on a machine whose cores are all taken,
/// two threads were slower than one. The results are the same on any number of threads.
int ThreadsForNow();

/// The rule of ThreadsForNow: at most `wanted` threads and at least one, no more than the cores
/// that the other `runnable` - 1 runnable threads of the machine leave (the caller is runnable).
int ThreadsForLoad(int wanted, int cores, int runnable);

/// The threads a desktop window computes with on a machine with `cores` cores: all of them on one
/// or two cores, one fewer on more. A window computes on its own thread between the redraws of a
/// run, so on two cores one thread would halve its speed and leave the window no more responsive;
/// on more cores the core left over keeps the drawing and the rest of the desktop quick.
int WindowThreadCount(int cores);

/// Sets the thread count of a desktop program to WindowThreadCount of the machine's cores, unless
/// the user set OMP_NUM_THREADS.
void UseWindowThreads();
