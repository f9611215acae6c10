-- The type cnp: input judged with the rule it breaks, output, casts,
-- comparison, indexes and the operator classes.
CREATE EXTENSION cnp;
SET datestyle = ISO;
\set VERBOSITY default

-- Valid input, as typed: separators are removed before judging.
SELECT '1800101221144'::cnp, '1 800101 221144'::cnp, '180-01-01	22-1144'::cnp, '5000229400019'::cnp;
SELECT E'1800101\u00A0221144\n'::cnp, E'180\u20130101\u2212221144'::cnp;

-- Every fault, with the rule and its facts, SQLSTATE 22P02.
\set VERBOSITY sqlstate
SELECT '1800101221145'::cnp;
\set VERBOSITY default
SELECT '1800101221145'::cnp;
SELECT '1000229400011'::cnp;
SELECT '1800431221141'::cnp;
SELECT '1801301221144'::cnp;
SELECT '0000000000000'::cnp;
SELECT '180010122114'::cnp;
SELECT '18001012211444'::cnp;
SELECT ''::cnp;
SELECT '18001O1221144'::cnp;
SELECT '1800101ș21144'::cnp;
SELECT E'18001\x011221144'::cnp;

-- Separators are removed before judging, but the message quotes the text
-- as typed: a character it names is counted there, separators included.
SELECT '  1-80-01-0O-221144'::cnp;
SELECT E'1\u00A08OO1O1221144'::cnp;
SELECT '1 800101 2211445'::cnp;
SELECT ' - '::cnp;

-- A huge input is named by its start; multibyte letters are not cut.
SELECT repeat('1', 10000000)::cnp;
SELECT repeat('ș', 100)::cnp;

-- County and registry number are not judged: code 47 has no county.
SELECT '1800101471141'::cnp;

-- Casts from and to text, and the binary form through COPY.
SELECT '1800101221144'::text::cnp, ('1800101221144'::cnp)::text = '1800101221144' AS same;
SELECT CAST(t AS cnp) FROM (VALUES ('1800101221145')) AS v(t);
SELECT pg_typeof('1800101221144'::cnp), pg_column_size('1800101221144'::cnp);
SELECT NULL::cnp IS NULL AS null_stays_null;

-- Comparison orders as the digits do.
SELECT '1800101221144'::cnp < '2800101221146'::cnp AS less,
       '1800101221144'::cnp = '1 800101 221144'::cnp AS equal,
       '1800101221144'::cnp <> '5000229400019'::cnp AS different;
SELECT c FROM (VALUES ('5000229400019'::cnp), ('1800101221144'), ('2800101221146'), ('1800101471141')) AS v(c)
ORDER BY c;

-- The operator classes pass the server's own validation.
SELECT opcname, amname, amvalidate(opc.oid)
FROM pg_opclass opc JOIN pg_am am ON am.oid = opc.opcmethod
WHERE opcname = 'cnp_ops' ORDER BY amname;

-- A primary key of type cnp, an index scan, a hash join and a merge join.
CREATE TABLE people (id cnp PRIMARY KEY, name text);
INSERT INTO people SELECT c, 'person ' || row_number() OVER () FROM cnp_generate(2000, 1) AS c
ON CONFLICT DO NOTHING;
INSERT INTO people VALUES ('1800101221144', 'Ion');
INSERT INTO people VALUES ('1 800101 221144', 'Ion again');
ANALYZE people;
EXPLAIN (COSTS OFF) SELECT name FROM people WHERE id = '1800101221144';
SELECT name FROM people WHERE id = '1800101221144';
CREATE TABLE visits (person cnp, day date);
CREATE INDEX visits_person_hash ON visits USING hash (person);
INSERT INTO visits SELECT id, date '2024-01-01' FROM people;
ANALYZE visits;
SET enable_mergejoin = off;
SET enable_nestloop = off;
EXPLAIN (COSTS OFF) SELECT count(*) FROM people JOIN visits ON person = id;
SELECT count(*) FROM people JOIN visits ON person = id;
RESET enable_mergejoin;
SET enable_hashjoin = off;
EXPLAIN (COSTS OFF) SELECT count(*) FROM people JOIN visits ON person = id;
SELECT count(*) FROM people JOIN visits ON person = id;
RESET enable_hashjoin;
RESET enable_nestloop;
SET enable_seqscan = off;
EXPLAIN (COSTS OFF) SELECT count(*) FROM visits WHERE person = '1800101221144';
SELECT count(*) FROM visits WHERE person = '1800101221144';
RESET enable_seqscan;

-- The binary form: COPY out and back in keeps every CNP.
\getenv data CNP_TEST_DATA
\set binary_file :data '/people.bin'
COPY people (id) TO :'binary_file' (FORMAT binary);
CREATE TABLE people_again (id cnp);
COPY people_again FROM :'binary_file' (FORMAT binary);
SELECT count(*) FROM people_again FULL JOIN people USING (id) WHERE people_again.id IS NULL OR people.name IS NULL;

-- A column of type cnp refuses a bad row; the rows before it stay.
INSERT INTO people VALUES ('2800101221146', 'Maria');
INSERT INTO people VALUES ('2800101221145', 'Maria, mistyped');
SELECT id, name FROM people WHERE name LIKE 'Maria%';

-- COPY is all or nothing: a bad line stops it, naming line and column,
-- and none of its rows is kept.
CREATE TABLE imported (id cnp, name text);
COPY imported FROM STDIN (FORMAT csv);
1800101221144,Ion
5000229400019,Andrei
1800101221145,Mistyped
2800101221146,Maria
\.
SELECT count(*) FROM imported;

-- Loading a dirty file: COPY into text, keep the valid rows, list the rest.
CREATE TABLE staging (id text, name text);
COPY staging FROM STDIN (FORMAT csv);
1800101221144,Ion
5000229400019,Andrei
1800101221145,Mistyped
2800101221146,Maria
\.
INSERT INTO imported SELECT id::cnp, name FROM staging WHERE cnp_is_valid(cnp_compact(id));
SELECT id, name, cnp_reason(id) FROM staging WHERE NOT cnp_is_valid(cnp_compact(id));
SELECT * FROM imported ORDER BY id;
