/* Runs two programs in turn, each with the same argument, standard input from the same file
 * and standard output to /dev/null, and prints the time per run of each and their ratio.
 * Taking turns lets both meet the same machine, load and file cache.
 *     side_by_side RUNS ANSWERS PROGRAM OTHER ARGUMENT */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

static double run_once(const char *program, const char *argument, const char *answers) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, answers, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  char *words[] = {(char *)program, (char *)argument, NULL};
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t child;
  if (posix_spawn(&child, program, &actions, NULL, words, environ) != 0) {
    perror(program);
    exit(1);
  }
  int status;
  waitpid(child, &status, 0);
  clock_gettime(CLOCK_MONOTONIC, &end);
  posix_spawn_file_actions_destroy(&actions);
  return (end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9;
}

int main(int argc, char **argv) {
  if (argc != 6) {
    fprintf(stderr, "usage: side_by_side RUNS ANSWERS PROGRAM OTHER ARGUMENT\n");
    return 2;
  }
  const int runs = atoi(argv[1]);
  double first = 0, second = 0;
  for (int run = 0; run < runs; ++run) {
    first += run_once(argv[3], argv[5], argv[2]);
    second += run_once(argv[4], argv[5], argv[2]);
  }
  printf("%s: %.3f ms per run\n%s: %.3f ms per run\nratio: %.2f\n", argv[3], first * 1000 / runs,
         argv[4], second * 1000 / runs, first / second);
  return 0;
}
