#!/usr/bin/env python3
"""Writes a C program that makes the file and console system calls of a traced run again, in
the same order and with the same bytes, and nothing else: the floor any program doing this
conversion stands on. The trace comes from strace -xx -s 1000000 (every byte hex-escaped, so
no comma or quote inside a string), and the C program is linked statically.
    replay.py TRACE > replay.c
"""
import re
import sys

CALL = re.compile(r'^(\w+)\((.*)\)\s+= (-?\d+|\?)')
STRING = re.compile(r'"((?:\\x[0-9a-f]{2})*)"')


def c_string(escaped):
    return '"' + escaped + '"'


def length_of(escaped):
    return len(escaped) // 4


def main():
    lines = open(sys.argv[1]).read().splitlines()
    body = []
    for line in lines:
        match = CALL.match(line)
        if not match:
            continue
        name, arguments, result = match.groups()
        strings = STRING.findall(arguments)
        first = arguments.split(',')[0].strip()
        last = arguments.rsplit(',', 1)[-1].strip()
        if name == 'read':
            body.append(f'  (void)read({first}, buffer, {last});')
        elif name == 'write':
            body.append(f'  (void)write({first}, {c_string(strings[0])}, {length_of(strings[0])});')
        elif name == 'openat':
            parts = [part.strip() for part in arguments.split(',')]
            mode = parts[3] if len(parts) > 3 else '0'
            body.append(f'  (void)openat(AT_FDCWD, {c_string(strings[0])}, {parts[2]}, {mode});')
        elif name == 'newfstatat':
            if first == 'AT_FDCWD':
                body.append(f'  (void)stat({c_string(strings[0])}, &status);')
            else:
                body.append(f'  (void)fstat({first}, &status);')
        elif name == 'ftruncate':
            body.append(f'  (void)ftruncate({first}, {last});')
        elif name == 'close':
            body.append(f'  (void)close({first});')
        elif name == 'getcwd':
            body.append(f'  (void)getcwd(buffer, {last});')
        elif name == 'rt_sigaction':
            ignore = 'SIG_IGN' if 'sa_handler=SIG_IGN' in arguments else 'on_signal'
            body.append(f'  action.sa_handler = {ignore}; (void)sigaction({first}, &action, 0);')
    print('#define _GNU_SOURCE')
    print('#include <fcntl.h>\n#include <signal.h>\n#include <sys/stat.h>\n#include <unistd.h>')
    print('static void on_signal(int number) { _exit(number); }')
    print('static char buffer[1 << 16];')
    print('int main(void) {\n  struct stat status;\n  struct sigaction action = {0};')
    print('\n'.join(body))
    print('  return 0;\n}')


main()
