// SPDX-License-Identifier: MIT
// program_worker.js - the worker the program runs in, off the page's thread.
/* global importScripts, ZelvikProgram */
'use strict';
importScripts('program.js');
ZelvikProgram(self);
