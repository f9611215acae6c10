-- The extension is trusted: a user who may create objects in the database
-- installs it without being a superuser.
SET client_min_messages = warning;
DROP EXTENSION cnp CASCADE;
RESET client_min_messages;
CREATE ROLE cnp_owner LOGIN;
SELECT format('GRANT CREATE ON DATABASE %I TO cnp_owner', current_database()) \gexec
SET ROLE cnp_owner;
CREATE EXTENSION cnp;
SELECT '1800101221144'::cnp, cnp_is_valid('1800101221145');
SELECT extname, pg_get_userbyid(extowner) FROM pg_extension WHERE extname = 'cnp';
DROP EXTENSION cnp;
RESET ROLE;
SELECT format('REVOKE CREATE ON DATABASE %I FROM cnp_owner', current_database()) \gexec
DROP ROLE cnp_owner;
