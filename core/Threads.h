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
/// core, or what the window set), but no more than the cores other work leaves free plus one, and
/// at least one. Threads that share cores with other work wait for each other at every point where
/// they meet, many times a step: with both cores of the development machine taken, two threads
/// were up to a third quicker than one in most runs, but twice as slow in one; one thread keeps a
/// run to its share of the machine. The results are the same on any number of threads.
int ThreadsForNow();

/// The rule of ThreadsForNow: at most `wanted` threads and at least one, no more than one more
/// than the cores that the other `runnable` - 1 runnable threads of the machine leave free (the
/// caller is runnable).
int ThreadsForLoad(int wanted, int cores, int runnable);

/// The threads a desktop window computes with on a machine with `cores` cores: all of them on one
/// or two cores, one fewer on more. A window computes on its own thread between the redraws of a
/// run, so on two cores one thread would halve its speed and leave the window no more responsive;
/// on more cores the core left over keeps the drawing and the rest of the desktop quick.
int WindowThreadCount(int cores);

/// Sets the thread count of a desktop program to WindowThreadCount of the machine's cores, unless
/// the user set OMP_NUM_THREADS.
void UseWindowThreads();
