#!/usr/bin/env python3
"""Types a name with an accent at a real wine console (on a pseudo-terminal, as a user's
terminal is) and checks that it opens its own file, that the title in the files holds the name
in UTF-8, and that the progress line shows it as typed.
    console_test.py INDEXPREP_EXE
"""
import os
import pty
import re
import select
import shutil
import sys
import tempfile
import termios
import time

NAME = 'müller.pks'


def main():
    program = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix='indexprep-console-')
    try:
        with open(os.path.join(work, NAME), 'wb') as peaks:
            peaks.write(b'10 0 20\r\n')
        pid, terminal = pty.fork()
        if pid == 0:
            # Enter reaches the console as CR, as a terminal sends it; the line discipline
            # would otherwise turn it into LF, which the wine console takes for control-J.
            attributes = termios.tcgetattr(0)
            attributes[0] &= ~termios.ICRNL
            termios.tcsetattr(0, termios.TCSANOW, attributes)
            os.chdir(work)
            os.execvp('wine', ['wine', program])
        seen = b''

        def wait_for(text, count=1, seconds=60):
            nonlocal seen
            deadline = time.time() + seconds
            while seen.count(text) < count and time.time() < deadline:
                ready, _, _ = select.select([terminal], [], [], 0.5)
                if ready:
                    try:
                        seen += os.read(terminal, 4096)
                    except OSError:
                        break
            if seen.count(text) < count:
                sys.exit(f'FAILED: no {text!r} on the console; it showed {seen!r}')

        wait_for(b'Input peaks filename:')
        os.write(terminal, NAME.encode('utf-8') + b'\r')
        wait_for(b'shift in mm:')
        os.write(terminal, b'0\r')
        wait_for(b'[3,1]:')
        os.write(terminal, b'\r')
        wait_for(b'continue.')
        os.write(terminal, b'\r')
        wait_for(b'continue.', 2)
        os.write(terminal, b'\r')
        os.waitpid(pid, 0)

        files = sorted(os.listdir(work))
        expected = sorted([NAME, 'müller.tre', 'müller.ito', 'müller.dic'])
        if files != expected:
            sys.exit(f'FAILED: the folder holds {files}, not {expected}')
        with open(os.path.join(work, 'müller.tre'), 'rb') as treor:
            title = treor.readline()
        if not title.startswith(b' ' + NAME.encode('utf-8') + b' '):
            sys.exit(f'FAILED: the title is {title!r}')
        shown = re.sub(rb'\x1b\[[0-9;?]*[A-Za-z]', b'', seen)
        if re.search(re.escape(NAME.encode('utf-8')) + rb' {20}', shown) is None:
            sys.exit(f'FAILED: no progress line with {NAME}; the console showed {shown!r}')
        print(f'ok: {NAME} typed at a wine console opens its file, and shows and titles as typed')
    finally:
        shutil.rmtree(work, ignore_errors=True)


main()
