-- The functions over text, which never raise: verdicts, reasons,
-- compacting and decoding, NULLs, and their use in the schema.
SET datestyle = ISO;

-- text, verdict, reason: every fault.
SELECT t, cnp_is_valid(t), cnp_reason(t)
FROM (VALUES ('1800101221144'), ('5000229400019'), ('1800101471141'), ('1800101221145'),
             ('1000229400011'), ('1800431221141'), ('1801301221144'), ('0000000000000'),
             ('180010122114'), ('18001012211444'), (''), ('18001O1221144'), ('1800101ș21144'),
             (E'18001\x011221144'), ('1 800101 221144'), ('1800-101221144'), ('18001-1221144')) AS v(t);

-- A huge text is judged in bounded memory.
SELECT cnp_is_valid(repeat('1', 10000000)), cnp_reason(repeat('1', 10000000)),
       length(cnp_compact(repeat(' ', 10000000))), length(cnp_compact(repeat('1-', 5000000)));

-- The text is judged as given; cnp_compact removes spaces, tabs and dashes.
SELECT cnp_compact('1 800101 221144'), cnp_compact(E'180-01-01\t22-1144'), cnp_compact('18001O1221144'),
       cnp_compact('   '), cnp_compact('');
SELECT cnp_is_valid(cnp_compact('1 800101 221144'));

-- Decoding text and cnp: NULL where the text is not 13 digits or the field
-- cannot be read.
SELECT t, cnp_birth_date(t), cnp_sex(t), cnp_county_code(t), cnp_county(t), cnp_registry_number(t)
FROM (VALUES ('1800101221144'), ('2800101221146'), ('5000229400019'), ('1800101471141'),
             ('1800101491144'), ('7050101400017'), ('9050101400010'),
             ('1000229400011'), ('1801301221144'), ('0000000000000'), ('180010122114'),
             ('18001O1221144')) AS v(t);
SELECT cnp_birth_date(c), cnp_sex(c), cnp_county_code(c), cnp_county(c), cnp_registry_number(c)
FROM (VALUES ('1800101221144'::cnp), ('5000229400019')) AS v(c);
SELECT pg_typeof(cnp_birth_date('1800101221144')), pg_typeof(cnp_sex('1800101221144')),
       pg_typeof(cnp_county_code('1800101221144')), pg_typeof(cnp_registry_number('1800101221144'));

-- Every key of `cnp decode --format json` but the line.
\x on
SELECT * FROM cnp_decode('1800101221144');
SELECT * FROM cnp_decode('1801301221144');
SELECT * FROM cnp_decode('0000000000000');
SELECT * FROM cnp_decode('9050101400010');
SELECT * FROM cnp_decode('180010122114');
SELECT * FROM cnp_decode('5000229400019'::cnp);
\x off

-- NULL in, NULL out.
SELECT cnp_is_valid(NULL) IS NULL AS is_valid, cnp_reason(NULL) IS NULL AS reason,
       cnp_compact(NULL) IS NULL AS compact, cnp_birth_date(NULL::text) IS NULL AS birth_date,
       cnp_sex(NULL::cnp) IS NULL AS sex, cnp_decode(NULL::text) IS NULL AS decoded;

-- Marked for the schema and for parallel plans.
SELECT proname, provolatile, proisstrict, proparallel, count(*)
FROM pg_proc WHERE proname LIKE 'cnp\_%' GROUP BY 1, 2, 3, 4 ORDER BY 1;
SELECT extname, extrelocatable FROM pg_extension WHERE extname = 'cnp';

-- A text column that keeps only valid CNPs: good rows commit, a bad row is
-- refused with the constraint's name.
CREATE TABLE clients (
  cnp text PRIMARY KEY CHECK (cnp_is_valid(cnp)),
  born date GENERATED ALWAYS AS (cnp_birth_date(cnp)) STORED
);
CREATE INDEX clients_county ON clients (cnp_county_code(cnp));
BEGIN;
INSERT INTO clients VALUES ('1800101221144'), ('5000229400019');
COMMIT;
INSERT INTO clients VALUES ('1800101221145');
INSERT INTO clients VALUES ('1 800101 221144');
SELECT * FROM clients ORDER BY cnp;
SET enable_seqscan = off;
EXPLAIN (COSTS OFF) SELECT cnp FROM clients WHERE cnp_county_code(cnp) = 40;
SELECT cnp FROM clients WHERE cnp_county_code(cnp) = 40;
RESET enable_seqscan;

-- A parallel scan runs the functions in the workers.
CREATE TABLE lines (t text);
INSERT INTO lines SELECT c::text FROM cnp_generate(100000, 9) AS c;
INSERT INTO lines SELECT c::text || '0' FROM cnp_generate(1000, 10) AS c;
ANALYZE lines;
SET parallel_setup_cost = 0;
SET parallel_tuple_cost = 0;
SET min_parallel_table_scan_size = 0;
SET max_parallel_workers_per_gather = 2;
EXPLAIN (COSTS OFF) SELECT count(*) FROM lines WHERE cnp_is_valid(t);
SELECT count(*) FROM lines WHERE cnp_is_valid(t);
RESET ALL;
