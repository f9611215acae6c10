// What the tests of the WebAssembly package and page share: the package
// as built (CNP_WEB_PACKAGE), the reference program cnp (CNP_PROGRAM) and
// the npm modules of this directory's lock file, installed by npm ci into
// CNP_WEB_MODULES.
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

function fromEnvironment(name) {
  const value = process.env[name];
  if (!value)
    throw new Error(`${name} is not set: run the tests through ctest`);
  return value;
}

export async function loadPackage() {
  const cnp = await import(pathToFileURL(join(fromEnvironment('CNP_WEB_PACKAGE'), 'node.js')).href);
  await cnp.init();
  return cnp;
}

// An npm module installed by npm ci for the tests.
export function need(name) {
  return createRequire(join(fromEnvironment('CNP_WEB_MODULES'), 'node_modules', 'index.js'))(name);
}

export function modulesDirectory() {
  return join(fromEnvironment('CNP_WEB_MODULES'), 'node_modules');
}

// cnp's standard output for these arguments and standard input; its exit
// status 1 (some CNP invalid) is no failure, nor are the others `accepted`
// (2, say, for an input with faulty records).
export function runCnp(args, input = '', accepted = []) {
  try {
    return execFileSync(fromEnvironment('CNP_PROGRAM'), args, { input, maxBuffer: 1 << 30, env: { ...process.env, LC_ALL: 'C' } });
  } catch (error) {
    if (error.status === 1 || accepted.includes(error.status))
      return error.stdout;
    throw new Error(`cnp ${args.join(' ')}: ${error.stderr?.toString() ?? error.message}`);
  }
}

export function cnpProgram() {
  return fromEnvironment('CNP_PROGRAM');
}
