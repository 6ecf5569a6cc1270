# Tests whose bound is their own time limit, well under the suite's: what they wait for ends in time
# only if the behaviour they check works.
set_tests_properties(VerifyPool.KillsAHungWorkerAndFailsTheJobAfterOneRetry PROPERTIES TIMEOUT 30)
